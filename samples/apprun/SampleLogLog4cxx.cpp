#include <log4cxx/logger.h>

#include "SampleLog.h"
#include "platform/Utf.h"

void LogRunCalled(const std::string& commandLineUtf8, int showState)
{
    static const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("AppRun");
#if defined(_WIN32)
    // On Windows the library takes char* text in the ANSI code page, where
    // UTF-8 bytes would be logged garbled; wide text it takes as UTF-16.
    LOG4CXX_INFO(logger, L"Run: " << platform::Utf8ToUtf16<wchar_t>(commandLineUtf8) << L" (show state "
                                  << showState << L")");
#else
    LOG4CXX_INFO(logger, "Run: " << commandLineUtf8 << " (show state " << showState << ")");
#endif
    LOG4CXX_DEBUG(logger, "Run: debug detail");
}
