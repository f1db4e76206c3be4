#pragma once

// Tests of unreadable and read-only files need the file permissions to hold. The super-user passes
// them by its capabilities, so while an ObeyFilePermissions lives the calling thread gives those up
// (they stay permitted and come back when it ends). Threads started meanwhile inherit the loss: make
// the database worker inside the scope. Without the super-user's rights it does nothing.
//
// Only the system calls of the thread itself obey: access(2) still judges by the permitted rights,
// so QFileInfo::isReadable() and isWritable() keep answering as the super-user.
namespace testsupport {

class ObeyFilePermissions {
public:
    ObeyFilePermissions();
    ~ObeyFilePermissions();
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    bool m_dropped = false;
    unsigned m_effective[2] = {0, 0};
};

} // namespace testsupport
