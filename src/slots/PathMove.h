#pragma once
// How a folder of sample files moved, learnt from one file the user found again, and the same move for
// other paths: a project opened on another computer, or after its kit was moved, finds the rest of the
// kit where the one file was found.
//
// The moved folder is the highest one whose name the old and the new path share above their file names
// (`D:\Kits\A\kick.wav` found as `/home/me/Kits/A/kick.wav`: `D:\Kits` is now `/home/me/Kits`); where
// even the file's own folder has a new name, that folder. Paths are read as Windows paths when they begin
// with a drive letter or a backslash, or hold one and no leading '/'; Windows paths separate at '\' and
// '/' and compare their names in either letter case (ASCII letters only: other names compare exactly),
// Linux paths separate at '/' and compare exactly. Pure text: nothing on disk is looked at.
#include "platform/WideString.h"

#include <optional>
#include <utility>
#include <vector>

class PathMove {
  public:
    // The move that took `oldPath` to `newPath`; nothing when either has no folder.
    static std::optional<PathMove> between(const WideString& oldPath, const WideString& newPath);

    // `path` moved the same way, written in the new path's form (Windows: '\', Linux: '/'); nothing when it
    // lies outside the moved folder.
    std::optional<WideString> apply(const WideString& path) const;

    // A path split into its root and its names.
    struct Parts {
        bool windows = false;
        WideString root; // "D:", "\\" (a share), "/", "\" (the drive's root) or empty (relative)
        std::vector<WideString> names;
    };

  private:
    PathMove(Parts from, Parts to) : mFrom(std::move(from)), mTo(std::move(to)) {}

    Parts mFrom, mTo; // the moved folder, before and after
};
