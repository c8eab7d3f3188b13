// The component that logs through the launcher's library, linked from the
// kit's import library: one narrow line in the ANSI code page and one wide
// line at Info, then a call the library answers with an exception, which it
// catches as the library's own type. The lines go wherever the launcher's
// configuration sends them; the report says what was caught.
#include "ComponentWork.h"

#include <log4cxx/helpers/class.h>
#include <log4cxx/helpers/exception.h>
#include <log4cxx/logger.h>

std::string ComponentWork()
{
    const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("KitComponent");
    // 連動コンポーネント 表示ソフト能力 ｶﾅ in code page 932: three second
    // bytes are 0x5C, the backslash, and the last two are half-width kana.
    LOG4CXX_INFO(logger, "\x98\x41\x93\xAE\x83\x52\x83\x93\x83\x7C\x81\x5B\x83\x6C\x83\x93\x83\x67\x20\x95\x5C"
                         "\x8E\xA6\x83\x5C\x83\x74\x83\x67\x94\x5C\x97\xCD\x20\xB6\xC5");
    // ケストバからミルダへ 表ソ能
    LOG4CXX_INFO(logger, L"\u30B1\u30B9\u30C8\u30D0\u304B\u3089\u30DF\u30EB\u30C0\u3078 \u8868\u30BD\u80FD");
    try {
        log4cxx::helpers::Class::forName(LOG4CXX_STR("kestova.NoSuchAppender"));
        return "caught=nothing\n";
    } catch (const log4cxx::helpers::ClassNotFoundException& error) {
        return std::string("caught=ClassNotFoundException: ") + error.what() + "\n";
    } catch (...) {
        return "caught=another exception\n";
    }
}
