// Preloaded into a program (LD_PRELOAD): closing a file opened for writing in the folder
// $FAILING_CLOSE_FOLDER closes it, then reports EIO, as network and some disk file systems report
// only then a write they could not do.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

bool WrittenInTheFolder(int fd) {
  const char* folder = std::getenv("FAILING_CLOSE_FOLDER");
  const int flags = ::fcntl(fd, F_GETFL);
  if (folder == nullptr || flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length <= 0) return false;
  const std::string path(target, std::size_t(length));
  const std::string prefix = std::string(folder) + '/';
  return path.compare(0, prefix.size(), prefix) == 0 &&
         path.find('/', prefix.size()) == std::string::npos;
}

}  // namespace

extern "C" int close(int fd) {
  static auto* const real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "close"));
  const bool fails = WrittenInTheFolder(fd);
  const int result = real(fd);
  if (!fails || result != 0) return result;
  errno = EIO;
  return -1;
}
