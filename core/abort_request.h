#pragma once
// An abort request: a file whose being there asks a solver run to stop. The
// desktop program writes "Abort" into the run's abort file; a user may make
// one by hand. Only a regular file of a few bytes is one: whatever else the
// abort path names (a folder, a link, a project named there by mistake) is
// never taken for a request and never deleted as one.
#include <cstdint>

#include "core/wstring.h"

// The largest file that counts as a request: a word or a short line.
inline constexpr int64_t kLargestAbortRequest = 64;

// true when path names a request: a regular file itself (not a link) of at
// most kLargestAbortRequest bytes.
bool is_abort_request(const WString& path) noexcept;
// Deletes the request at path; false, with nothing deleted, when path names
// no request or a link on the way to it is one links_allow_writing refuses.
bool remove_abort_request(const WString& path) noexcept;

// true when the request at path is older than this process: a leftover of
// an earlier run, not one made for this run, however soon after its start.
// Its age is read on the clock of the file system that holds it, so that a
// file server whose clock differs from this computer's does not turn a
// fresh request into a leftover: now on that clock is the time of
// clock_file, a file this run has just written, when it lies on the same
// file system (the local clock otherwise). A request counts as a leftover
// only when it is older than the process by more than a second, what the
// file systems' coarse times and the start of a loaded machine may take.
bool abort_request_predates_process(const WString& path, const WString& clock_file) noexcept;
