#pragma once
// CMeetingTalkList: the group-talk pane's list of talks: the kind of talk it shows, its columns
// for that kind, its rows from Qor_Talk, and the deletion of the selected talks.
class IMeetingPane;

class CMeetingTalkList {
public:
    explicit CMeetingTalkList(IMeetingPane& pane) : m_pane(pane) {}

    // The Col_Type of the talks listed (1 after construction), and a second kind listed after
    // them with the same columns (0: none); takes effect at the next Load.
    void SetKind(int nKind, int nSecondKind)
    {
        m_nKind = nKind;
        m_nSecondKind = nSecondKind;
    }
    int GetKind() const { return m_nKind; }

    bool Load();
    void SetupColumns();
    // Talks stored since the list was filled join it at its end; the rows there stay as they
    // are, selected or not. The number of talks added.
    int AddStoredTalks();
    // The number of talks deleted.
    int DeleteSelected();

private:
    // Appends a row for each talk of the listed kinds, or only for those not listed yet; false
    // when a query failed.
    bool AppendTalks(bool bOnlyNew, int& nAdded);

    IMeetingPane& m_pane; // the pane that holds the list
    int m_nKind = 1;
    int m_nSecondKind = 0;
};
