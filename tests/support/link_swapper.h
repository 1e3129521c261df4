#pragma once
// Another user's process that swaps links in and out of a shared folder
// while a test writes there: each link is made and removed again, over and
// over, until the swapper goes (or the test program ends).
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The kernel's own rule for such links is on ("1" in fs.protected_symlinks):
// it refuses them already, and a race with them shows nothing.
bool kernel_protects_symlinks();

class LinkSwapper {
 public:
  struct Link {
    std::string target;
    std::string at;
  };
  // Starts the process as user (needs root's rights); started() tells
  // whether it took the user's identity and runs.
  LinkSwapper(uid_t user, std::vector<Link> links);
  ~LinkSwapper();
  LinkSwapper(const LinkSwapper&) = delete;
  LinkSwapper& operator=(const LinkSwapper&) = delete;
  bool started() const { return started_; }

 private:
  pid_t pid_ = -1;
  bool started_ = false;
};

}  // namespace testsupport
