#pragma once
// A printer of the test's own under Wine, and the system's print dialog answered for a test.
#include "framework/Platform.h"
#include <string>

namespace testsupport {

// Wine's PostScript driver, under a driver name of its own with a description of a plain A4
// PostScript printer written here, on a port that is a file: everything printed on it lands in
// that file. It is the default printer while the object lives; the printer and its driver go
// again at the end, and the earlier default printer comes back.
class TestPrinter {
public:
    explicit TestPrinter(const std::wstring& outputFile);
    ~TestPrinter();
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    bool Ok() const { return m_ok; }
    static const wchar_t* Name();

    // The output file's text as the driver drew it: the glyphs it named, in order (a blank for
    // "space", "?" for a name of no character known here); empty when nothing was printed.
    std::wstring PrintedText() const;
    // The pages the output file says it holds; 0 when there is none.
    int PrintedPages() const;

private:
    std::wstring m_output;
    std::wstring m_previousDefault;
    bool m_ok = false;
};

// Answers the next print dialog this thread shows (the system's, modal in the code under test):
// once it is on the screen, with its printer chosen, Print or Cancel. The answer comes from a
// timer of this thread, which the dialog's own message loop runs; a dialog still there after
// about twenty seconds of ticks is cancelled, so no test waits for ever.
class PrintDialogAnswer {
public:
    explicit PrintDialogAnswer(bool bPrint);
    ~PrintDialogAnswer();
    PrintDialogAnswer(const PrintDialogAnswer&) = delete;
    PrintDialogAnswer& operator=(const PrintDialogAnswer&) = delete;
    // Whether a print dialog came and was answered as asked.
    bool Answered() const;
    // The printer the dialog showed chosen when it was answered.
    std::wstring ChosenPrinter() const;
};

} // namespace testsupport
