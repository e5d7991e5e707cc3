#pragma once

#include <QString>

namespace qm {

// What the online requests say about who runs the program.

// A stable identifier of this machine and user that reveals neither: a salted hash
// of the machine id and the user id.
QString makeInstallationId();
// The login name, possibly empty.
QString loginName();

}  // namespace qm
