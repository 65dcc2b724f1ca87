#include "DraggedFiles.h"

#include "platform/FileStamp.h"
#include "platform/FolderCheck.h"

#include <algorithm>

DraggedFiles::Kind DraggedFiles::OnDisk(const WideString& name) {
    if (platform::fileStamp(name)) return Kind::kFile;
    return platform::isFolder(name) ? Kind::kFolder : Kind::kNeither;
}

void DraggedFiles::Begin(std::vector<WideString> names) {
    mNames = std::move(names);
    mExamined = 0;
    mFiles.clear();
    mRefused = false;
}

std::vector<WideString> DraggedFiles::First(size_t capacity, const Examine& examine,
                                            const ListFolder& listFolder) {
    // Past a refused name nothing is looked at: a drop that uses it is refused anyway.
    while (mFiles.size() < capacity && mExamined < mNames.size() && !mRefused) {
        const WideString& name = mNames[mExamined++];
        switch (examine(name)) {
        case Kind::kFile:
            mFiles.push_back(name);
            break;
        case Kind::kFolder: {
            std::vector<WideString> files = listFolder(name);
            mRefused = files.empty();
            mFiles.insert(mFiles.end(), std::make_move_iterator(files.begin()),
                          std::make_move_iterator(files.end()));
            break;
        }
        case Kind::kNeither:
            mRefused = true;
            break;
        }
    }
    if (mFiles.size() < capacity && mRefused) return {};
    return std::vector<WideString>(mFiles.begin(),
                                   mFiles.begin() + static_cast<long>(std::min(capacity, mFiles.size())));
}
