/*
 * Draws stored history rows into the rich edit. Render appends a sender line and a body decoded
 * from UTF-8, drawn as KTF, RTF or plain text, then indents the body. File items become links,
 * recorded in m_links under the keys defined here, or thumbnails for pictures. Each step first
 * moves the caret to the end, because the append and format calls act at the selection.
 * CaretToEnd's positions give the ranges that links, objects and the indent are set on.
 */
#include "msgcenter/historyviewer/CHistoryRenderer.h"
#include "msgcenter/MsgDb.h"
#include "msgcenter/historyviewer/CLinkDataMgr.h"
#include "msgcenter/ktf/CKTFFile.h"
#include "msgcenter/ktf/CKTFMention.h"
#include "msgcenter/ktf/CKTFMgr.h"
#include "msgcenter/ktf/CKTFText.h"
#include "platform/QorResource/HistoryResourceIds.h"
#include "platform/QorView/CASRichEdit.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"

const wchar_t CHistoryRenderer::kKeyAttachFile[] = L"_AttachFile_";
const wchar_t CHistoryRenderer::kKeyMsgId[] = L"_MsgID_";
const wchar_t CHistoryRenderer::kKeyPath[] = L"_Path_";
const wchar_t CHistoryRenderer::kKeyFileName[] = L"_FileName_";
const wchar_t CHistoryRenderer::kKeyFileIndex[] = L"_FileIndex_";
const wchar_t CHistoryRenderer::kKeyAppCommand[] = L"_XXAppCommand";

namespace {

CString FolderOf(const CString& strPath)
{
    CString folder = CQorViewBaseFun::GetPathName(strPath);
    // The trailing backslash is trimmed so the folder link names the folder itself.
    folder.TrimRight(L'\\');
    return folder;
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// Converts in two passes: the first call measures the wide length, and the second writes into a
// buffer of that size. An empty body, or one giving no characters, yields an empty string.
CString CHistoryRenderer::DecodeBody(const std::string& body)
{
    if (body.empty())
        return CString();
    int n = ::MultiByteToWideChar(CP_UTF8, 0, body.data(), static_cast<int>(body.size()), nullptr, 0);
    CString text;
    if (n > 0) {
        LPWSTR p = text.GetBuffer(n);
        ::MultiByteToWideChar(CP_UTF8, 0, body.data(), static_cast<int>(body.size()), p, n);
        text.ReleaseBuffer(n);
    }
    return text;
}

// SetSel(-1, -1) collapses the selection at the end of the text; the end it then reports is that
// position.
long CHistoryRenderer::CaretToEnd()
{
    m_view.SetSel(-1, -1);
    long start = 0, end = 0;
    m_view.GetSel(start, end);
    return end;
}

void CHistoryRenderer::AppendFile(bool bPeer, const CString& strMsgId, const CKTFFile& file, int nIndex)
{
    CString path;
    CHistoryStore::GetAttachLocalPath(bPeer, strMsgId, file.name, path);
    if (file.filetype & 0x40000) {
        // A picture sent as a file is shown in the text, or its placeholder when it cannot be.
        long p = CaretToEnd();
        if (m_view.InsertThumbFile(path)) {
            // The object covers the one character at p that the inserted thumbnail takes.
            CWqREObjItem obj;
            obj.nKind = 1;
            obj.nStart = p;
            obj.nEnd = p + 1;
            obj.strPath = path;
            m_view.GetObjectList().push_back(obj);
        } else {
            // The caret is set at the end again after the failed insert, so the placeholder goes
            // at the end.
            CaretToEnd();
            m_view.InsertBitmap(m_placeholder, 0);
        }
        return;
    }
    // A null item is skipped. Every link carries the path, message id, name and index that
    // OpenOrDownload needs; the folder link also carries the folder.
    auto mark = [&](CLinkDataMgr::CLinkItem* item, int kind) {
        if (!item)
            return;
        item->kind = kind;
        item->SetValue(kKeyAttachFile, path);
        item->SetValue(kKeyMsgId, strMsgId);
        item->SetValue(kKeyFileName, file.name);
        item->SetValue(kKeyFileIndex, static_cast<LONGLONG>(nIndex));
        if (kind == kLinkShowInFolder)
            item->SetValue(kKeyPath, FolderOf(path));
    };
    // Text typed after a link takes its format: each link ends where it is set, so that the rich
    // edit tells a click on it with its own range (it reports a run of linked characters whole),
    // and the separator and what follows are no link.
    long a = CaretToEnd();
    // The name's trailing space falls inside the range a..b, so it is part of the link.
    m_view.AppendRTF(file.name + L" ", false, CString());
    long b = CaretToEnd();
    m_view.SetLink(a, b, true);
    m_view.SetLink(b, b, false);
    CaretToEnd();
    mark(m_links.AddItem(a, b, file.name), kLinkOpenFile);

    m_view.AppendRTF(L"  ", false, CString());
    long c = CaretToEnd();
    CString folderText = LoadText(IDS_HISTORY_OPEN_FOLDER);
    m_view.AppendRTF(folderText, false, CString());
    long d = CaretToEnd();
    m_view.SetLink(c, d, true);
    m_view.SetLink(d, d, false);
    CaretToEnd();
    mark(m_links.AddItem(c, d, folderText), kLinkShowInFolder);
}

long CHistoryRenderer::Render(bool bPeer, const HistoryRow& row, const CString& strOwnName)
{
    if (!m_view.GetSafeHwnd())
        return 0;
    // The own colour is used only when a name is given and it equals the sender's name.
    COLORREF header = (!strOwnName.IsEmpty() && strOwnName == row.strSenderName) ? kOwnHeaderColor : kHeaderColor;

    long start = CaretToEnd();
    m_view.SetSelectionTextColor(header);
    m_view.SetFontSize(12);
    m_view.AppendRTF(row.strSenderName, false, CString());
    // Colour and size are set again at the new caret, since the second append starts after the
    // first.
    CaretToEnd();
    m_view.SetSelectionTextColor(header);
    m_view.SetFontSize(12);
    m_view.AppendRTF(L"(" + row.strSendDate + L"):\r\n", false, CString());
    // bodyStart lies after the header's line break, so the indent set later leaves the header line
    // as it is.
    long bodyStart = CaretToEnd();

    CString text = DecodeBody(row.body);
    CKTFMgr ktf;
    // A person's message is what its content type says, whatever its first characters; a
    // discussion's entry is KTF, or plain text when it does not parse.
    const bool typed = !row.strContentType.IsEmpty();
    // A typed body is parsed only when its type is KTF. Otherwise the RTF or plain-text branch is
    // chosen by its type.
    if ((!typed || row.strContentType == MsgDb::kContentKtf) && ktf.Parse(text, false)) {
        const CKTFFont& font = ktf.GetFont();
        auto setFont = [&] {
            m_view.SetFontName(font.name);
            m_view.SetFontSize(font.size);
            m_view.SetSelectionTextColor(static_cast<COLORREF>(font.clr));
        };
        // Counts file items only, the same way OpenOrDownload counts them when a link is clicked.
        int fileIndex = 0;
        for (CKTFItem* item : ktf.items) {
            switch (item->kind) {
            case CKTFItem::KIND_TEXT:
                setFont();
                m_view.AppendRTF(static_cast<CKTFText*>(item)->text, true, CString());
                break;
            case CKTFItem::KIND_FILE:
                CaretToEnd();
                AppendFile(bPeer, row.strMsgId, *static_cast<CKTFFile*>(item), fileIndex++);
                break;
            case CKTFItem::KIND_AT:
                setFont();
                m_view.InsertAT(static_cast<CKTFMention*>(item)->first, static_cast<CKTFMention*>(item)->second);
                break;
            case CKTFItem::KIND_SHARP:
                setFont();
                m_view.InsertSharp(static_cast<CKTFMention*>(item)->first, static_cast<CKTFMention*>(item)->second);
                break;
            default:
                break; // images of a body are not drawn in the history
            }
        }
    } else if (row.strContentType == MsgDb::kContentRtf) {
        // RTF is 7-bit text carried one byte per character.
        CString rtf;
        // Each byte is widened to one character, as the 7-bit RTF needs.
        for (unsigned char ch : row.body)
            rtf += static_cast<wchar_t>(ch);
        m_view.AppendRTF(rtf, true, L"Text/Rtf");
    } else {
        // Plain text uses a fixed face at size 14 in colour 0.
        m_view.SetFontName(L"\u5fae\u8f6f\u96c5\u9ed1");
        m_view.SetFontSize(14);
        m_view.SetSelectionTextColor(0);
        m_view.AppendRTF(text, true, L"Text/Text");
    }

    // The application-command link is appended after the body, so it falls inside the indented
    // range.
    if (!row.strAppCommand.IsEmpty())
        CQorViewMgr::Instance()->AppendUserDefineLink(&m_view, &m_links, row.strAppCommand);

    m_view.AppendRTF(L"\r\n", false, CString());
    long end = CaretToEnd();
    // Only bodyStart..end is indented by 200. The second line break is appended after it, and the
    // indent is reset to 0 at the caret, so the empty line and the next row start unindented.
    m_view.SetSel(bodyStart, end);
    m_view.SetIndent(200);
    m_view.AppendRTF(L"\r\n", false, CString());
    CaretToEnd();
    m_view.SetIndent(0);
    m_view.SendMessage(EM_SCROLLCARET, 0, 0);
    // Returns where the sender line began, or 0 when the view has no window.
    return start;
}
