/* Loaded into 32-bit Wine when it runs under QEMU, to make up for what QEMU 7 lacks.
 * It declares the little that it uses, so that no 32-bit development files are needed. */

extern char** environ;
int* __errno_location(void);
int execve(const char* path, char* const arguments[], char* const environment[]);
char* getenv(const char* name);
int strcmp(const char* a, const char* b);
long syscall(long number, ...);
int unsetenv(const char* name);

enum { kMmap2 = 192, kMunmap = 91, kFixedNoReplace = 0x100000, kPageSize = 4096 };
enum { kAlreadyExists = 17, kInvalidArgument = 22 };
enum { kConnect = 362, kLocalFamily = 1, kFcntl = 55, kCopyUntilExec = 1030 };

struct LocalAddress {
  unsigned short family;
  char path[];
};

static void* FailWith(int error) {
  *__errno_location() = error;
  return (void*)-1;
}

/* The 64-bit programs that Wine starts cannot load this library. */
__attribute__((constructor)) static void HideFromChildren(void) { unsetenv("LD_PRELOAD"); }

/* Asked for a taken address with MAP_FIXED_NOREPLACE, QEMU gives another in place of failing, and
 * Wine then spends most of a minute on laying out its address space. */
void* mmap64(void* wanted, unsigned size, int protection, int flags, int file, long long offset) {
  if (offset % kPageSize != 0) return FailWith(kInvalidArgument);
  const long page = (long)(offset / kPageSize);
  void* given = (void*)syscall(kMmap2, wanted, size, protection, flags, file, page);
  if ((flags & kFixedNoReplace) == 0 || given == (void*)-1 || given == wanted) return given;
  syscall(kMunmap, given, size);
  return FailWith(kAlreadyExists);
}

/* Each new Windows process needs the emulator too. */
int execv(const char* path, char* const arguments[]) {
  const int is_wine = strcmp(path, "/usr/lib/wine/wine") == 0;
  return execve(is_wine ? getenv("VORN_WINE_LOADER") : path, arguments, environ);
}

/* Wine's server kills a process half a second after it hangs up, and its exit status is lost. On a
 * busy machine QEMU takes longer than that to end, so a copy keeps the line open to the last. */
int connect(int line, const struct LocalAddress* address, unsigned size) {
  const int result = (int)syscall(kConnect, line, address, size);
  if (result == 0 && address->family == kLocalFamily && strcmp(address->path, "socket") == 0) {
    syscall(kFcntl, line, kCopyUntilExec, 3);
  }
  return result;
}
