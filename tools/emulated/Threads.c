/* Loaded along with Preload.c. QEMU 7 gives all threads one global descriptor table, where Linux
 * gives each its own, so a thread that reloads FS or GS finds the storage of the youngest thread.
 * Here both registers are moved to the local table, which has room for an entry a thread. */

void* dlsym(void* library, const char* name);
void free(void* block);
void* malloc(unsigned size);
long syscall(long number, ...);

enum { kModifyLdt = 123, kSetThreadArea = 243, kWriteEntry = 0x11, kOutOfResources = 11 };
enum { kFlatData = 0x51, kLastPage = 0xFFFFF, kGlobal = 3, kLocal = 7 };

/* Wine takes its entries from the lower half of the local table. */
enum { kHalfTable = 4096 };

struct Descriptor {
  unsigned entry, base, limit, flags;
};

struct Start {
  void* (*routine)(void*);
  void* argument;
};

static unsigned global_entry;

static unsigned Gs(void) {
  unsigned short selector;
  __asm__ volatile("mov %%gs, %0" : "=r"(selector));
  return selector;
}

static void LoadGs(unsigned selector) {
  __asm__ volatile("mov %w0, %%gs" : : "r"(selector) : "memory");
}

static struct Descriptor OwnStorage(unsigned entry) {
  unsigned base;
  __asm__ volatile("mov %%gs:0, %0" : "=r"(base));
  return (struct Descriptor){entry, base, kLastPage, kFlatData};
}

static void MoveGsToLocalTable(void) {
  static _Atomic unsigned threads;
  const struct Descriptor own = OwnStorage(kHalfTable + threads++ % kHalfTable);
  syscall(kModifyLdt, kWriteEntry, &own, sizeof own);
  LoadGs(own.entry << 3 | kLocal);
}

__attribute__((constructor)) static void LeaveGlobalTable(void) {
  global_entry = Gs() >> 3;
  MoveGsToLocalTable();
  /* Wine moves FS by itself when it finds no free global entry. */
  for (;;) {
    struct Descriptor any = OwnStorage(-1);
    if (syscall(kSetThreadArea, &any) != 0) break;
  }
}

static void* RunThread(void* block) {
  MoveGsToLocalTable();
  const struct Start start = *(struct Start*)block;
  free(block);
  return start.routine(start.argument);
}

int pthread_create(void* thread, const void* attributes, void* (*routine)(void*), void* argument) {
  static _Atomic int busy;
  __typeof__(pthread_create)* create = dlsym((void*)-1 /* the next library */, "pthread_create");
  struct Start* start = malloc(sizeof *start);
  if (start == 0) return kOutOfResources;
  *start = (struct Start){routine, argument};

  /* The C library gives a new thread the global entry that its parent's GS names. */
  while (__atomic_exchange_n(&busy, 1, __ATOMIC_ACQUIRE)) continue;
  const unsigned local = Gs();
  struct Descriptor own = OwnStorage(global_entry);
  syscall(kSetThreadArea, &own);
  LoadGs(global_entry << 3 | kGlobal);
  const int error = create(thread, attributes, RunThread, start);
  LoadGs(local);
  busy = 0;

  if (error != 0) free(start);
  return error;
}
