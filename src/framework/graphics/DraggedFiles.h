#pragma once
// The files of a drag onto the editor, found as they are needed: each name the drag brings is a file, a
// folder that stands for the files the graphics context lists for it, or neither. Only the names that a
// drop at the pointer would use are looked at, each once in a drag: the first name that is neither, or a
// folder that stands for no file, refuses a drop that would use it, while a drop that takes fewer (over a
// column further right) still takes the files before it. Portable: both systems' drop targets use it.
// [UI] throughout.
#include "platform/WideString.h"

#include <cstddef>
#include <functional>
#include <vector>

class DraggedFiles {
  public:
    enum class Kind { kFile, kFolder, kNeither };
    // What a name is on disk.
    using Examine = std::function<Kind(const WideString& name)>;
    // The system's answer: a file or a folder that is there now, or neither.
    static Kind OnDisk(const WideString& name);
    // The files a folder stands for, in order (none: it refuses the drag).
    using ListFolder = std::function<std::vector<WideString>(const WideString& folder)>;

    DraggedFiles() = default;
    // A new drag with its names, in order, none looked at yet.
    void Begin(std::vector<WideString> names);
    void Clear() { Begin({}); }
    bool Empty() const { return mNames.empty(); }

    // The first `capacity` files of the drag (all of them when it has fewer), or none when one of those
    // is refused.
    std::vector<WideString> First(size_t capacity, const Examine& examine, const ListFolder& listFolder);

  private:
    std::vector<WideString> mNames;
    size_t mExamined = 0;           // names looked at
    std::vector<WideString> mFiles; // what those stand for, up to the first refused one
    bool mRefused = false;          // the last name looked at was refused
};
