#include "platform/NativePath.h"

#include "platform/LongPath.h"

namespace platform {

NativePath toNativePath(const WideString& path) {
    if (path.find(u'\0') != WideString::npos) return {}; // the system would read it as ending there
    const WideString longForm = toLongPathForm(path);
    return NativePath(reinterpret_cast<const wchar_t*>(longForm.data()), longForm.size());
}

} // namespace platform
