/*
 * Removes the DAC override, read-search and file-owner capabilities from the calling thread's
 * effective set while an ObeyFilePermissions lives, then puts the saved effective words back. The
 * constructor reads both 32-bit capability words with capget and saves them. It clears the three
 * bits in word 0 and calls capset only if that changed something. The destructor restores the
 * words only when that capset succeeded.
 */
#include "support/FilePermissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Mask within a single 32-bit word: for capability 33 it gives 1u << 1, so the caller must also
// pick the word (capability / 32).
constexpr unsigned bit(int capability) {
    return 1u << (capability % 32);
}

bool readCapabilities(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2]) {
    // Version 3 takes a pair of data words, 64 capability bits in all; pid 0 names the calling
    // thread.
    header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

} // namespace

ObeyFilePermissions::ObeyFilePermissions() {
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    if (!readCapabilities(header, data))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // All three live in the first word.
    data[0].effective &= ~(bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH) | bit(CAP_FOWNER));
    // m_dropped stays false when the thread held none of the three or capset failed, and then the
    // destructor leaves everything alone.
    m_dropped = data[0].effective != m_effective[0] && syscall(SYS_capset, &header, data) == 0;
}

ObeyFilePermissions::~ObeyFilePermissions() {
    if (!m_dropped)
        return;
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    if (!readCapabilities(header, data))
        return;
    // Only the effective words are written back; the permitted and inheritable words go in as
    // re-read now.
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    syscall(SYS_capset, &header, data);
}

} // namespace testsupport
