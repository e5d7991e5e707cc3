#pragma once

#include <QString>

namespace qm {

// The user's private temporary directory: <root>/quizmaro-<uid>/, with a trailing '/'.
// Linux's /tmp is shared by every user, so the directory is created with mode 0700
// and refused when it is a symbolic link or belongs to somebody else: another user
// could otherwise plant the working copy or the downloads. Returns an empty text
// when the directory cannot be used.
QString privateTempDir(const QString& root);

}  // namespace qm
