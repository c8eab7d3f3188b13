#include "support/Display.h"

#if defined(_WIN32)
#include "support/WineUnix.h"
#endif

namespace testsupport {

std::optional<std::string> WhyNoDisplay()
{
#if defined(_WIN32)
    // The answer does not change within one test program's run.
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        const std::optional<UnixOutcome> asked = RunUnix("xdpyinfo >/dev/null");
        constexpr int kNotFound = 127; // the shell's status for a command it cannot find
        if (!asked || asked->status == 0 || asked->status == kNotFound)
            return std::nullopt;
        std::string text = asked->error;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return "no display: " + (text.empty() ? "xdpyinfo ended with status " + std::to_string(asked->status) : text);
    }();
    return why;
#else
    return std::nullopt;
#endif
}

} // namespace testsupport
