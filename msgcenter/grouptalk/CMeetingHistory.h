#pragma once
// CMeetingHistory: one group talk shown in the group-talk pane: its messages, newest first, in
// the history view (each as the sender, the date and the body's text in the body's font), and
// its attachments in the attachment list.
//
// A long talk is drawn part by part on the pane's timer, so that the pane goes on answering the
// user while the rest comes in: a part costs what its messages cost, whatever the view holds.
#include "framework/CString.h"
#include "framework/Platform.h"
#include <string>
#include <vector>

class CASRichEdit;
class IMeetingPane;

class CMeetingHistory {
public:
    // The pane's timer that draws the next part of a long talk.
    static constexpr UINT_PTR kDrawTimer = 1;
    // Messages drawn in one part: the first part while the talk is chosen, each further one on
    // the timer.
    static constexpr int kPartSize = 100;

    explicit CMeetingHistory(IMeetingPane& pane) : m_pane(pane) {}

    void Load(const CString& strTalkId);
    void AppendEntry(const CString& strSenderName, const CString& strSendDate, const char* pszBody, int nBodySize);
    // Messages were stored: the talk shown is drawn again when it has messages it does not show
    // (or shows some that went); true when it was.
    bool ShowStored();
    // Empties the history view and forgets the talk shown.
    void Clear();
    // The pane's timer: true when it was this one's (which the pane then needs no more once the
    // whole talk is drawn).
    bool OnTimer(UINT_PTR nIDEvent);
    // Whether part of the talk shown is still to be drawn.
    bool IsDrawing() const { return m_nNext < m_entries.size(); }

private:
    struct Entry {
        CString strSender;
        CString strDate;
        std::string body; // UTF-8, up to its first zero byte
    };
    // Draws the entries [pFirst, pEnd) at the end of the view.
    void Draw(const Entry* pFirst, const Entry* pEnd);
    void DrawNextPart();

    IMeetingPane& m_pane; // the pane that holds the talk
    CString m_strTalkId;  // the talk shown
    int m_nShown = 0;     // and how many of its messages
    std::vector<Entry> m_entries; // the talk's messages, newest first, while some are to be drawn
    size_t m_nNext = 0;           // the first of them not drawn yet
};
