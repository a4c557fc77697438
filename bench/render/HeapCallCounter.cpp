// HeapCallCounter: a library preloaded into the game (LD_PRELOAD) that counts every heap call the process
// makes, on every thread and from every library: malloc, calloc, realloc, posix_memalign, aligned_alloc,
// memalign, valloc (operator new reaches them through malloc) and free of a pointer that is not null.
//
// Frames are the window host's: it empties SDL's event queue once at the start of every frame, so each
// SDL_PollEvent that finds no event ends one frame and begins the next. After MILLSTONE_HEAP_SKIP frames
// (default 300, the start and warm-up) the next MILLSTONE_HEAP_FRAMES (default 600) are counted, frame by
// frame, and one report is written to MILLSTONE_HEAP_OUT (a file; default the standard error):
//
//   heap frames=600 from=300 allocs=331920 frees=331901 median=552 min=540 max=700
//   heap-caller allocs=1234 object=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so game=0x1a2b3c,0x1a0040,...
//
// The caller lines come only with MILLSTONE_HEAP_CALLERS=1 (each counted call then walks its stack): the
// object is the first library on the stack that is not the C library, the C++ runtime or this counter (the
// game's executable for its own operator new), and game the innermost frames in the executable (their
// addresses as in the file, innermost first; 0 for threads the game did not call from, such as the
// rasteriser's), so a GL call that allocates is found by its call site (bench/render/mine.py names them). A run that
// ends before the last counted frame reports what it counted, marked partial. A program may also read the running count
// itself (millstone_heap_allocations, found with dlsym).
//
// The allocator underneath is glibc's own (__libc_malloc and its siblings), so nothing here allocates and
// nothing is looked up while a call is counted.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* memory);
}

namespace {

constexpr int kMaxFrames = 100000;
constexpr int kStackDepth = 48;
constexpr int kMaxObjects = 128;
constexpr int kCallerSlots = 8192; // distinct (object, game frames) keys
constexpr int kGameFrames = 12;    // the innermost frames in the executable, kept per key

std::atomic<long> g_allocs{0};
std::atomic<long> g_frees{0};
std::atomic<bool> g_counting{false};
bool g_callers = false;
long g_skip = 300;
long g_frames = 600;
long g_frame = 0;   // frames begun (empty polls seen)
long g_counted = 0; // frames counted so far
bool g_reported = false;
int g_frameAllocs[kMaxFrames];
long g_lastAllocs = 0;
long g_lastFrees = 0;
long g_countedFrees = 0;

// The caller table: objects by name pointer (the loader's, alive while the object is loaded), pairs by
// open addressing under a spin lock.
struct Caller {
  std::atomic<long> allocs{0};
  int object = -1;
  std::uintptr_t game[kGameFrames] = {};
  std::atomic<bool> used{false};
};
const char* g_objects[kMaxObjects];
std::atomic<int> g_objectCount{0};
Caller g_table[kCallerSlots];
std::atomic_flag g_tableLock = ATOMIC_FLAG_INIT;
std::uintptr_t g_exeBase = 0;
const char* g_exeName = nullptr;
thread_local bool t_inside __attribute__((tls_model("initial-exec"))) = false;

bool Skipped(const char* object) {
  const char* base = std::strrchr(object, '/');
  base = base != nullptr ? base + 1 : object;
  return std::strncmp(base, "libc.so", 7) == 0 || std::strncmp(base, "libstdc++.so", 12) == 0 ||
         std::strncmp(base, "libgcc_s.so", 11) == 0 || std::strstr(base, "heap_calls") != nullptr;
}

int ObjectIndex(const char* name) {
  const int count = g_objectCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    if (g_objects[i] == name || std::strcmp(g_objects[i], name) == 0) {
      return i;
    }
  }
  while (g_tableLock.test_and_set(std::memory_order_acquire)) {
  }
  int index = g_objectCount.load(std::memory_order_relaxed);
  for (int i = 0; i < index; ++i) { // another thread may have added it meanwhile
    if (std::strcmp(g_objects[i], name) == 0) {
      g_tableLock.clear(std::memory_order_release);
      return i;
    }
  }
  if (index < kMaxObjects) {
    g_objects[index] = name;
    g_objectCount.store(index + 1, std::memory_order_release);
  } else {
    index = kMaxObjects - 1;
  }
  g_tableLock.clear(std::memory_order_release);
  return index;
}

void CountCaller() {
  void* frames[kStackDepth];
  const int depth = backtrace(frames, kStackDepth);
  int object = -1;
  std::uintptr_t game[kGameFrames] = {};
  int games = 0;
  for (int i = 1; i < depth && games < kGameFrames; ++i) {
    Dl_info info{};
    if (dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr) {
      continue; // code the loader does not know: the rasteriser's compiled shaders
    }
    if (object < 0 && !Skipped(info.dli_fname)) {
      object = ObjectIndex(info.dli_fname);
    }
    if (reinterpret_cast<std::uintptr_t>(info.dli_fbase) == g_exeBase) {
      game[games++] = reinterpret_cast<std::uintptr_t>(frames[i]) - g_exeBase - 1; // the call, not the return
    } else if (games > 0) {
      break; // the executable's frames below a callback from a library are another story
    }
  }
  std::uintptr_t hash = static_cast<std::uintptr_t>(object + 1);
  for (std::uintptr_t frame : game) {
    hash = (hash ^ frame) * 0x9E3779B97F4A7C15ull;
  }
  for (int probe = 0; probe < kCallerSlots; ++probe) {
    Caller& slot = g_table[(hash + static_cast<std::uintptr_t>(probe)) % kCallerSlots];
    if (!slot.used.load(std::memory_order_acquire)) {
      while (g_tableLock.test_and_set(std::memory_order_acquire)) {
      }
      if (!slot.used.load(std::memory_order_relaxed)) {
        slot.object = object;
        std::copy(game, game + kGameFrames, slot.game);
        slot.used.store(true, std::memory_order_release);
      }
      g_tableLock.clear(std::memory_order_release);
    }
    if (slot.object == object && std::equal(game, game + kGameFrames, slot.game)) {
      slot.allocs.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
}

inline void CountAlloc() {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (g_callers && !t_inside && g_counting.load(std::memory_order_relaxed)) {
    t_inside = true; // the unwinder's own first calls are not walked again
    CountCaller();
    t_inside = false;
  }
}

inline void CountFree(void* memory) {
  if (memory != nullptr) {
    g_frees.fetch_add(1, std::memory_order_relaxed);
  }
}

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

void Write(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = ::write(fd, text, left);
    if (written <= 0) {
      return;
    }
    text += written;
    left -= static_cast<size_t>(written);
  }
}

void Report(bool partial) {
  if (g_reported || g_counted == 0) {
    return;
  }
  g_reported = true;
  g_counting = false;
  const char* path = std::getenv("MILLSTONE_HEAP_OUT");
  const int fd = path != nullptr && *path != '\0' ? ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : 2;
  if (fd < 0) {
    return;
  }
  long allocs = 0;
  for (long i = 0; i < g_counted; ++i) {
    allocs += g_frameAllocs[i];
  }
  std::sort(g_frameAllocs, g_frameAllocs + g_counted);
  char line[1024];
  std::snprintf(line, sizeof line, "heap frames=%ld from=%ld allocs=%ld frees=%ld median=%d min=%d max=%d%s\n",
                g_counted, g_skip, allocs, g_countedFrees, g_frameAllocs[g_counted / 2], g_frameAllocs[0],
                g_frameAllocs[g_counted - 1], partial ? " partial" : "");
  Write(fd, line);
  for (const Caller& slot : g_table) {
    if (slot.used.load() && slot.allocs.load() > 0) {
      const char* object = slot.object >= 0 ? g_objects[slot.object] : "?";
      int used = std::snprintf(line, sizeof line, "heap-caller allocs=%ld object=%s game=", slot.allocs.load(),
                               object[0] != '\0' ? object : (g_exeName != nullptr ? g_exeName : "?"));
      for (int i = 0; i < kGameFrames && used < static_cast<int>(sizeof line) - 24; ++i) {
        used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), i == 0 ? "0x%lx" : ",0x%lx",
                              static_cast<unsigned long>(slot.game[i]));
      }
      std::snprintf(line + used, sizeof line - static_cast<size_t>(used), "\n");
      Write(fd, line);
    }
  }
  if (fd != 2) {
    ::close(fd);
  }
}

// A frame boundary: the counts since the last one belong to the frame that ended.
void EndFrame() {
  ++g_frame;
  const long allocs = g_allocs.load(std::memory_order_relaxed);
  const long frees = g_frees.load(std::memory_order_relaxed);
  if (g_counting.load(std::memory_order_relaxed) && g_counted < kMaxFrames) {
    g_frameAllocs[g_counted++] = static_cast<int>(allocs - g_lastAllocs);
    g_countedFrees += frees - g_lastFrees;
  }
  g_lastAllocs = allocs;
  g_lastFrees = frees;
  if (g_counted >= std::min(g_frames, static_cast<long>(kMaxFrames))) {
    Report(false);
  } else if (g_frame == g_skip + 1 && !g_reported) {
    g_counting = true;
  }
}

__attribute__((constructor)) void Start() {
  g_skip = std::max(EnvNumber("MILLSTONE_HEAP_SKIP", 300), 0L);
  g_frames = std::max(EnvNumber("MILLSTONE_HEAP_FRAMES", 600), 1L);
  g_callers = EnvNumber("MILLSTONE_HEAP_CALLERS", 0) != 0;
  if (g_callers) {
    void* warm[2];
    backtrace(warm, 2); // loads the unwinder now, not inside a counted call
    // The executable is the object holding the process's entry point.
    Dl_info exe{};
    if (dladdr(reinterpret_cast<void*>(getauxval(AT_ENTRY)), &exe) != 0) {
      g_exeBase = reinterpret_cast<std::uintptr_t>(exe.dli_fbase);
      g_exeName = exe.dli_fname;
    }
  }
}

__attribute__((destructor)) void Stop() { Report(true); }

} // namespace

extern "C" {

void* malloc(size_t size) {
  CountAlloc();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  CountAlloc();
  return __libc_calloc(count, size);
}

void* realloc(void* memory, size_t size) {
  CountAlloc();
  return __libc_realloc(memory, size);
}

void free(void* memory) {
  CountFree(memory);
  __libc_free(memory);
}

void* memalign(size_t alignment, size_t size) {
  CountAlloc();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  CountAlloc();
  return __libc_memalign(alignment, size);
}

void* valloc(size_t size) {
  CountAlloc();
  return __libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
    return EINVAL;
  }
  CountAlloc();
  void* memory = __libc_memalign(alignment, size);
  if (memory == nullptr) {
    return ENOMEM;
  }
  *out = memory;
  return 0;
}

// The process's allocations so far, for programs that count around calls of their own (GlHeapProbe.cpp).
long millstone_heap_allocations() { return g_allocs.load(std::memory_order_relaxed); }

// SDL's, called through: a poll that finds nothing ends the window host's frame.
int SDL_PollEvent(void* event) {
  using Poll = int (*)(void*);
  static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
  const int found = real != nullptr ? real(event) : 0;
  if (found == 0) {
    EndFrame();
  }
  return found;
}

} // namespace extern "C"
