#include "platform/UserCharsetScope.h"

namespace platform {

UserCharsetScope::UserCharsetScope() = default;
UserCharsetScope::~UserCharsetScope() = default;

} // namespace platform
