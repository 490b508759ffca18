#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

namespace qbase {

// Where this user's private files may lie (the local sockets, the kept catalogue keys), and how
// a socket's other end is known to be this user's. A socket or a file in a folder that another
// user can enter, or that another user owns, can be made by that user first, read or swapped for
// theirs: such a folder is never used (the rule of ssh-agent and pulseaudio). The folder is a
// real directory (not a link), owned by the user, with no access for group or others.
namespace PrivateFolder {

// The reason the folder cannot hold this user's sockets; empty when it can.
[[nodiscard]] QString problem(const QString &path);

// Makes the folder (mode 0700) when it does not exist, then checks it as problem() does.
[[nodiscard]] QString prepare(const QString &path);

// The first usable of: $XDG_RUNTIME_DIR (made by the session, never by us), then quorvel-<uid>
// in the temporary folder, then quorvel-run-<host> in the user's cache folder, which no other
// user can have made first (the last two made when absent). Empty when none is private.
[[nodiscard]] QString find();

// Whether the file is a socket owned by this user.
[[nodiscard]] bool isOwnSocket(const QString &path);

// The user ID of the process at the other end of a connected local socket, as the kernel saw it
// when that end connected or listened; nothing when it cannot be told.
[[nodiscard]] std::optional<uid_t> peerUid(qintptr descriptor);

// Whether the other end of the socket is a process of this user.
[[nodiscard]] bool peerIsThisUser(qintptr descriptor);

} // namespace PrivateFolder

} // namespace qbase
