#include "support/link_swapper.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace testsupport {

bool kernel_protects_symlinks() {
  std::string text = read_file_bytes("/proc/sys/fs/protected_symlinks");
  return text.substr(0, text.find('\n')) == "1";
}

LinkSwapper::LinkSwapper(uid_t user, std::vector<Link> links) {
  int ready[2];
  if (pipe(ready) != 0) return;
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    // The change of user clears the signal for the parent's end: asked after it.
    if (setgid(user) != 0 || setuid(user) != 0 || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
      _exit(1);
    }
    if (write(ready[1], "r", 1) != 1) _exit(1);
    for (;;) {
      for (const Link& l : links) (void)!symlink(l.target.c_str(), l.at.c_str());
      for (const Link& l : links) (void)!unlink(l.at.c_str());
    }
  }
  close(ready[1]);
  char c = 0;
  started_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
  close(ready[0]);
}

LinkSwapper::~LinkSwapper() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace testsupport
