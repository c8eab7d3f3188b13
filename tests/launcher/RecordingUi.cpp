// Link-time seam: the message box, recorded.
// These definitions come before the platform's libraries on the test's link
// line, so the linker never takes the real object file, src/platform/<half>/Ui.cpp,
// out of them. That holds only while that file holds nothing but the
// replaced functions and this seam defines every one of them: a symbol a
// test still needs from the real file would pull it in and clash here.

#include "launcher/Recorder.h"
#include "platform/Ui.h"

void* RecordedActiveWindow()
{
    static int window;
    return &window;
}

namespace platform {

WindowHandle GetActiveWindow()
{
    TheRecorder().calls.push_back("GetActiveWindow");
    return RecordedActiveWindow();
}

int MessageBoxA(WindowHandle owner, const char* text, const char* title, std::uint32_t style)
{
    Recorder& recorder = TheRecorder();
    recorder.calls.push_back("MessageBoxA");
    recorder.boxOwner = owner;
    recorder.boxText = text;
    recorder.boxTitle = title;
    recorder.boxStyle = style;
    return 1;
}

} // namespace platform
