/*
 * Installs a printer for the test under Wine, with Wine's PostScript driver, a printer description
 * written into the drivers' folder, and the output file as its port. The constructor saves the
 * previous default printer and makes this printer the default; the destructor removes the printer
 * and its driver and restores the saved default. PrintedText and PrintedPages read the PostScript
 * the driver wrote. PrintDialogAnswer keeps its state in the file-wide g_answer and answers
 * through a thread timer whose callback, AnswerTick, looks for the print dialog among this
 * thread's windows and posts a button click to it, so only one answer can be pending at a time.
 */
#include "tests/support/TestPrinter.h"
#include <winspool.h>
#include <fstream>
#include <map>
#include <sstream>

namespace testsupport {

namespace {

// One name serves for opening, deleting and setting the default printer, and is what Name returns.
const wchar_t kPrinterName[] = L"Korvel Test Printer";
const wchar_t kDriverName[] = L"Korvel Test PostScript";
const wchar_t kDescriptionFile[] = L"korvel-test.ppd";

// The least a PostScript printer description holds for Wine's driver: A4 paper with a
// quarter-inch edge it cannot print on, 300 dots per inch, colour.
const char kDescription[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"KORVTEST.PPD\"\n"
    "*Manufacturer: \"Korvel\"\n"
    "*Product: \"(Korvel Test Printer)\"\n"
    "*ModelName: \"Korvel Test Printer\"\n"
    "*ShortNickName: \"Korvel Test Printer\"\n"
    "*NickName: \"Korvel Test Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: True\n"
    "*DefaultColorSpace: RGB\n"
    "*TTRasterizer: Type42\n"
    "*OpenUI *PageSize/Page Size: PickOne\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"18 18 577 824\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n"
    "*DefaultResolution: 300dpi\n";

// The printer is deleted before its driver, since a driver still in use by a printer cannot be
// removed; a missing printer or driver is simply skipped.
void RemovePrinter()
{
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (::OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &printer, &access)) {
        ::DeletePrinter(printer);
        ::ClosePrinter(printer);
    }
    ::DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(kDriverName));
}

// The character of a PostScript glyph name, as fonts name their glyphs.
wchar_t GlyphChar(const std::string& name)
{
    static const std::map<std::string, wchar_t> names = {
        {"space", L' '},      {"zero", L'0'},       {"one", L'1'},     {"two", L'2'},       {"three", L'3'},
        {"four", L'4'},       {"five", L'5'},       {"six", L'6'},     {"seven", L'7'},     {"eight", L'8'},
        {"nine", L'9'},       {"period", L'.'},     {"comma", L','},   {"colon", L':'},     {"semicolon", L';'},
        {"hyphen", L'-'},     {"parenleft", L'('},  {"parenright", L')'}, {"slash", L'/'},  {"at", L'@'},
        {"underscore", L'_'}, {"exclam", L'!'},     {"question", L'?'}, {"quotesingle", L'\''},
    };
    // A one-letter glyph name is its own character, e.g. "A" gives 'A'.
    if (name.size() == 1)
        return static_cast<wchar_t>(static_cast<unsigned char>(name[0]));
    auto it = names.find(name);
    if (it != names.end())
        return it->second;
    // "uni" names carry four hex digits, e.g. "uni00E9" gives U+00E9; any other name gives '?'.
    if (name.size() == 7 && name.compare(0, 3, "uni") == 0)
        return static_cast<wchar_t>(std::stoul(name.substr(3), nullptr, 16));
    return L'?';
}

// The one print dialog being answered on this thread.
struct AnswerState {
    // The id SetTimer returned; 0 means no timer is running.
    UINT_PTR timer = 0;
    bool print = false;
    bool answered = false;
    int ticks = 0;
    std::wstring chosen;
};
// Shared by the timer callback and PrintDialogAnswer, since a timer callback with no window gets
// no pointer back to an object.
AnswerState g_answer;

const int kAnswerTickMs = 20;
// 1000 ticks of 20 ms give the twenty seconds after which the dialog is cancelled.
const int kAnswerMaxTicks = 1000;

BOOL CALLBACK FindPrintDialog(HWND hwnd, LPARAM lParam)
{
    wchar_t cls[16] = {};
    ::GetClassNameW(hwnd, cls, 16);
    // The printer list (cmb4) tells the print dialog from any other box.
    if (lstrcmpW(cls, L"#32770") == 0 && ::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, 1139)) {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        // Returning FALSE stops EnumThreadWindows at the first match.
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerTick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindPrintDialog, reinterpret_cast<LPARAM>(&dialog));
    // Every tick counts toward the limit, whether or not a dialog is found.
    const bool giveUp = ++g_answer.ticks >= kAnswerMaxTicks;
    if (!dialog && !giveUp)
        return;
    ::KillTimer(nullptr, g_answer.timer);
    g_answer.timer = 0;
    // When the limit is reached with no dialog, the timer stops and answered stays false.
    if (!dialog)
        return;
    wchar_t chosen[256] = {};
    ::GetDlgItemTextW(dialog, 1139, chosen, 256);
    g_answer.chosen = chosen;
    // A dialog found only on the last tick is cancelled and counts as not answered, though its
    // chosen printer is still recorded.
    g_answer.answered = !giveUp;
    // The click is posted instead of sent, so the dialog's own modal loop handles it after this
    // callback returns.
    const int button = g_answer.print && !giveUp ? IDOK : IDCANCEL;
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button)));
}

} // namespace

// Every early return leaves m_ok false; the destructor still removes whatever was added and
// restores the saved default.
TestPrinter::TestPrinter(const std::wstring& outputFile) : m_output(outputFile)
{
    wchar_t previous[256] = {};
    DWORD size = 256;
    // The default is read before anything is installed, so the printer that comes back is the one
    // from before the test.
    if (::GetDefaultPrinterW(previous, &size))
        m_previousDefault = previous;
    RemovePrinter(); // left by a run that was killed
    ::DeleteFileW(m_output.c_str());

    // The driver takes its description from the drivers' folder, where it is copied from.
    wchar_t folder[MAX_PATH] = {};
    DWORD needed = 0;
    // The description must be in the drivers' folder before AddPrinterDriverExW, which looks for
    // its data file there.
    if (!::GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof(folder), &needed))
        return;
    const std::wstring description = std::wstring(folder) + L"\\" + kDescriptionFile;
    {
        std::ofstream out(description.c_str(), std::ios::binary | std::ios::trunc);
        out << kDescription;
        // The stream is checked after the write, so a failed open or a failed write both stop
        // installation.
        if (!out)
            return;
    }
    DRIVER_INFO_3W driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(kDriverName);
    driver.pDriverPath = const_cast<LPWSTR>(L"wineps.drv");
    driver.pDataFile = const_cast<LPWSTR>(kDescriptionFile);
    driver.pConfigFile = const_cast<LPWSTR>(L"wineps.drv");
    if (!::AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver), APD_COPY_NEW_FILES))
        return;
    PRINTER_INFO_2W info = {};
    info.pPrinterName = const_cast<LPWSTR>(kPrinterName);
    // The port is the output file's path, so whatever is printed is written to that file.
    info.pPortName = const_cast<LPWSTR>(m_output.c_str());
    info.pDriverName = const_cast<LPWSTR>(kDriverName);
    info.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
    info.pDatatype = const_cast<LPWSTR>(L"RAW");
    HANDLE printer = ::AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (!printer)
        return;
    ::ClosePrinter(printer);
    // The test printer becomes the default only when the printer and its driver were both added.
    m_ok = ::SetDefaultPrinterW(kPrinterName) != FALSE;
}

TestPrinter::~TestPrinter()
{
    RemovePrinter();
    // An empty saved name means no default existed, so nothing is restored.
    if (!m_previousDefault.empty())
        ::SetDefaultPrinterW(m_previousDefault.c_str());
}

const wchar_t* TestPrinter::Name() { return kPrinterName; }

std::wstring TestPrinter::PrintedText() const
{
    std::ifstream in(m_output.c_str(), std::ios::binary);
    std::wstring text;
    std::string line;
    const std::string show = " glyphshow";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line such as "/space glyphshow" passes; the name is taken between the slash and the
        // suffix, here "space", which gives ' '. The length test demands a name of at least one
        // character.
        if (line.size() > show.size() + 1 && line[0] == '/' &&
            line.compare(line.size() - show.size(), show.size(), show) == 0)
            text += GlyphChar(line.substr(1, line.size() - show.size() - 1));
    }
    return text;
}

int TestPrinter::PrintedPages() const
{
    std::ifstream in(m_output.c_str(), std::ios::binary);
    std::string line;
    int pages = 0;
    while (std::getline(in, line)) {
        // Each "%%Pages: N" line overwrites the count, so the last one wins; "(atend)" lines are
        // skipped because they hold no number.
        if (line.compare(0, 9, "%%Pages: ") == 0 && line.find("atend") == std::string::npos)
            pages = std::atoi(line.c_str() + 9);
    }
    return pages;
}

PrintDialogAnswer::PrintDialogAnswer(bool bPrint)
{
    // A timer left from an earlier answer is stopped before g_answer is reset, so its id is not
    // lost.
    if (g_answer.timer)
        ::KillTimer(nullptr, g_answer.timer);
    g_answer = AnswerState();
    g_answer.print = bPrint;
    // A thread timer fires only through this thread's message loop, such as the one a modal print
    // dialog runs.
    g_answer.timer = ::SetTimer(nullptr, 0, kAnswerTickMs, AnswerTick);
}

PrintDialogAnswer::~PrintDialogAnswer()
{
    // Stopping the timer here keeps a later dialog on this thread from being answered once the
    // object is gone.
    if (g_answer.timer)
        ::KillTimer(nullptr, g_answer.timer);
    g_answer.timer = 0;
}

bool PrintDialogAnswer::Answered() const { return g_answer.answered; }

std::wstring PrintDialogAnswer::ChosenPrinter() const { return g_answer.chosen; }

} // namespace testsupport
