// SPDX-License-Identifier: MIT
// The crash reporter on Linux: signal handlers on an alternate stack, a report with a stack trace
// symbolised through libdw, and a minidump in the standard layout (system info, the faulting
// thread with its context and stack bytes, the module list, the exception).
#include "host/crash.h"

#include <cxxabi.h>
#include <elf.h>
#include <link.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "host/sdl/app_callbacks.h"
#include "host/sdl/video.h"

namespace {

// Turns a fatal signal into a text report, a minidump and, if there is a window, an error box,
// then ends the process. crash_prepare_paths and crash_install do the groundwork while the program
// is healthy: file names, symbols, build ids, the unwinder and the handlers. In a crash,
// crash_signal lets one thread through a latch, and crash_write_report prints the text first and
// calls write_minidump after it. The dump is assembled in static memory, its records referring to
// each other by offset, and reaches the disk in one go. An empty path switches the matching output
// off.
char crash_report_path[CRASH_PATH_MAX];
char crash_dump_path[CRASH_PATH_MAX];
// -1 while no report is open; crash_print then writes to stderr alone.
int crash_report_file = -1;
int32_t symbols_ready = 0;
// Taken by the first thread that crashes and not released, since the process ends afterwards.
std::atomic<int32_t> crash_latch{0};
// The kernel id of the thread writing the report, by which crash_signal tells a nested fault from
// one on another thread.
std::atomic<long> crash_thread{0};
Dwfl* dwfl = nullptr;

constexpr size_t ALT_STACK_BYTES = 256 * 1024;  // symbolising needs room
// The signal stack of the thread that calls crash_install; other threads get theirs from
// crash_install_thread.
alignas(16) uint8_t alt_stack[ALT_STACK_BYTES];

constexpr const char* VERSION_TEXT = "1.0.3";
// Where players report crashes; a packager names the address with -DPELLAX_ISSUE_TRACKER=...
#ifndef PELLAX_ISSUE_TRACKER
#define PELLAX_ISSUE_TRACKER "the project's issue tracker"
#endif
constexpr const char* TRACKER = PELLAX_ISSUE_TRACKER;
constexpr int MAX_FRAMES = 64;

// The build tree's root, taken from this file's own name, so source paths print relative.
std::string source_root() {
  std::string file = __FILE__;
  const std::string tail = "host/crash.cpp";
  // A name such as /src/host/crash.cpp gives /src/. If the ending differs the root is empty and
  // print_frame shows paths in full.
  if (file.size() >= tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0) {
    return file.substr(0, file.size() - tail.size());
  }
  return {};
}

// Carries on after short writes and interruptions. Any other failure is dropped silently, as a
// crash handler has nowhere left to report it.
void write_all(int fd, const void* data, size_t length) {
  const auto* p = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = write(fd, p, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    length -= static_cast<size_t>(n);
  }
}

void crash_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void crash_print(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length the full text would have had, so it is cut back to the 1023 bytes
  // that are in the buffer.
  if (static_cast<size_t>(n) >= sizeof text) n = sizeof text - 1;
  write_all(STDERR_FILENO, text, static_cast<size_t>(n));
  if (crash_report_file >= 0) write_all(crash_report_file, text, static_cast<size_t>(n));
}

// Gives the wording for the report. Without a context or signal details a segmentation fault is
// simply called an access violation.
const char* signal_name(int sig, const siginfo_t* info, const ucontext_t* uc) {
  switch (sig) {
    case SIGSEGV: {
      if (uc && info) {
        // With rsp at 0x7ffd00001000, a fault at 0x7ffd00000ff8 lies within 64 KiB and reads as
        // stack overflow, while one near address 0 does not. The test adds to addr instead of
        // subtracting from sp, which could wrap below zero.
        const auto sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
        const auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
        // A fault just beyond the stack pointer is the guard page of an exhausted stack.
        if (addr + 65536 > sp && addr < sp + 65536) return "stack overflow";
      }
      return "access violation";
    }
    case SIGBUS: return "in-page error";
    case SIGILL: return info && info->si_code == ILL_PRVOPC ? "privileged instruction" : "illegal instruction";
    case SIGFPE: return info && info->si_code == FPE_INTDIV ? "integer division by zero" : "exception";
    case SIGABRT: return "abort";
    default: return "exception";
  }
}

// ---- Stack trace ----

void print_frame(int index, uintptr_t address) {
  crash_print("#%d 0x%016llx ", index, static_cast<unsigned long long>(address));
  Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, address) : nullptr;
  GElf_Off offset = 0;
  GElf_Sym sym;
  const char* name = module ? dwfl_module_addrinfo(module, address, &offset, &sym, nullptr, nullptr, nullptr) : nullptr;
  if (name) {
    int status = -1;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // Names that are not mangled C++ make the demangler fail, and are printed as they are.
    crash_print("%s+0x%llx", status == 0 && plain ? plain : name, static_cast<unsigned long long>(offset));
    std::free(plain);
  } else {
    crash_print("??");
  }
  if (Dwfl_Line* line = module ? dwfl_module_getsrc(module, address) : nullptr) {
    int line_number = 0;
    const char* file = dwfl_lineinfo(line, nullptr, &line_number, nullptr, nullptr, nullptr);
    if (file) {
      // Worked out once and kept for the later frames.
      static const std::string root = source_root();
      if (!root.empty() && std::strncmp(file, root.c_str(), root.size()) == 0) file += root.size();
      crash_print(" at %s:%lu", file, static_cast<unsigned long>(line_number));
    }
  }
  crash_print("\n");
}

// Prints up to 64 frames, starting at the instruction that faulted. Without a context it starts at
// the top of the trace, inside the handler.
void crash_walk_stack(const ucontext_t* uc) {
  // The 16 extra entries make room for the handler's own frames, which are skipped before
  // printing.
  void* frames[MAX_FRAMES + 16];
  const int count = backtrace(frames, MAX_FRAMES + 16);
  // The trace starts in this handler; it is shown from the faulting instruction on.
  int first = 0;
  uintptr_t pc0 = 0;
  if (uc) {
    pc0 = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    for (int i = 0; i < count; ++i) {
      // The faulting address appears in the trace exactly as it is in the saved registers, so
      // equality finds where the handler's frames end.
      if (reinterpret_cast<uintptr_t>(frames[i]) == pc0) {
        first = i;
        break;
      }
    }
  }
  int shown = 0;
  if (uc && (first == 0 || reinterpret_cast<uintptr_t>(frames[first]) != pc0)) {
    print_frame(shown++, pc0);  // the unwinder did not pass through the signal frame
    // Nothing else in this trace can be tied to the fault, so the loop below is skipped and only
    // the faulting address is shown.
    first = count;
  }
  for (int i = first; i < count && shown < MAX_FRAMES; ++i) {
    auto address = reinterpret_cast<uintptr_t>(frames[i]);
    if (address == 0) break;
    // A return address points behind its call and may already belong to the next source line. The
    // first frame is the faulting instruction itself and stays exact.
    if (shown > 0) address -= 1;  // into the calling instruction
    print_frame(shown++, address);
  }
}

// ---- Minidump ----

// Build ids of the objects loaded at install time, so a reader can match each module with its
// debug file. Gathered before any crash: the loader's list is not safe to walk in a handler.
struct BuildId {
  uint64_t base;      // where the object's first segment is mapped
  uint8_t bytes[32];
  uint32_t length;
};
constexpr int MAX_BUILD_IDS = 256;
BuildId build_ids[MAX_BUILD_IDS];
int build_id_count = 0;

// Called by dl_iterate_phdr once per loaded object. Returning 1 ends the walk when the table is
// full; 0 goes on to the next object.
int collect_build_id(dl_phdr_info* info, size_t, void*) {
  if (build_id_count >= MAX_BUILD_IDS) return 1;
  // The lowest loadable address, which need not be 0; added to the load offset it tells where the
  // object begins in memory.
  uint64_t first = UINT64_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < first) first = info->dlpi_phdr[i].p_vaddr;
  }
  if (first == UINT64_MAX) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const auto* p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
    size_t left = ph.p_memsz;
    while (left >= sizeof(ElfW(Nhdr))) {
      ElfW(Nhdr) note;
      std::memcpy(&note, p, sizeof note);
      // Name and descriptor are each padded to 4 bytes: a 5-byte descriptor takes 8.
      const size_t name_size = (note.n_namesz + 3) & ~size_t{3};
      const size_t desc_size = (note.n_descsz + 3) & ~size_t{3};
      // A note that claims more than is left in its segment ends the search there.
      if (sizeof note + name_size + desc_size > left) break;
      // The name length of 4 includes the terminating zero of GNU. Ids longer than the 32-byte
      // field are passed over.
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(p + sizeof note, "GNU", 4) == 0 &&
          note.n_descsz > 0 && note.n_descsz <= sizeof build_ids[0].bytes) {
        BuildId& id = build_ids[build_id_count++];
        // Rounded down to a page so that it equals the start address in /proc/self/maps, which
        // build_id_at is asked for.
        id.base = (info->dlpi_addr + first) & ~uint64_t{4095};
        id.length = note.n_descsz;
        std::memcpy(id.bytes, p + sizeof note + name_size, note.n_descsz);
        return 0;
      }
      p += sizeof note + name_size + desc_size;
      left -= sizeof note + name_size + desc_size;
    }
  }
  return 0;
}

// Matches the start address exactly; null means the module goes into the dump without an id.
const BuildId* build_id_at(uint64_t base) {
  for (int i = 0; i < build_id_count; ++i) {
    if (build_ids[i].base == base) return &build_ids[i];
  }
  return nullptr;
}

constexpr size_t DUMP_BYTES = 2 * 1024 * 1024;
constexpr size_t STACK_BYTES = 128 * 1024;
// Static, so that building the dump needs no heap, which may be what was damaged.
uint8_t dump[DUMP_BYTES];
size_t dump_size = 0;
char maps[256 * 1024];

bool room(size_t n) { return dump_size + n <= DUMP_BYTES; }
// Appends a block and returns the offset where it starts. Null data appends zeros, which is how
// records are reserved and then filled in through the put_..._at functions.
uint32_t put_bytes(const void* data, size_t n) {
  const auto at = static_cast<uint32_t>(dump_size);
  if (!room(n)) return at;
  if (data) std::memcpy(dump + dump_size, data, n);
  else std::memset(dump + dump_size, 0, n);
  dump_size += n;
  return at;
}
// These three overwrite bytes already reserved and do not move dump_size. Copying bytewise lets a
// field lie at any alignment.
void put_u16_at(size_t at, uint16_t v) { std::memcpy(dump + at, &v, 2); }
void put_u32_at(size_t at, uint32_t v) { std::memcpy(dump + at, &v, 4); }
void put_u64_at(size_t at, uint64_t v) { std::memcpy(dump + at, &v, 8); }
uint32_t put_u32(uint32_t v) { return put_bytes(&v, 4); }
void align4() {
  while (dump_size % 4) put_bytes(nullptr, 1);
}

// A MINIDUMP_STRING: byte length, then UTF-16 (our names are bytes, widened one by one).
uint32_t put_string(const char* text, size_t length) {
  align4();
  // The length counts bytes without the final zero: "ab" stores 4, then 61 00 62 00, then 00 00.
  const uint32_t at = put_u32(static_cast<uint32_t>(length * 2));
  for (size_t i = 0; i < length; ++i) {
    const uint16_t c = static_cast<uint8_t>(text[i]);
    put_bytes(&c, 2);
  }
  put_bytes(nullptr, 2);
  return at;
}

// The AMD64 CONTEXT record (1232 bytes) from a signal context.
uint32_t put_context(const ucontext_t* uc) {
  align4();
  // Reserved as zeros, so every field not set below reads 0; without a signal context the whole
  // record stays zero.
  const uint32_t at = put_bytes(nullptr, 1232);
  if (!room(0) || !uc) return at;
  const greg_t* g = uc->uc_mcontext.gregs;
  put_u32_at(at + 48, 0x0010000F);  // AMD64: control, integer, segments, floating point
  if (uc->uc_mcontext.fpregs) put_u32_at(at + 52, uc->uc_mcontext.fpregs->mxcsr);
  // One saved value packs three 16-bit selectors, cs lowest, then gs, then fs.
  const auto csgsfs = static_cast<uint64_t>(g[REG_CSGSFS]);
  put_u16_at(at + 56, static_cast<uint16_t>(csgsfs & 0xFFFF));          // cs
  put_u16_at(at + 64, static_cast<uint16_t>((csgsfs >> 16) & 0xFFFF));  // gs
  put_u16_at(at + 62, static_cast<uint16_t>((csgsfs >> 32) & 0xFFFF));  // fs
  put_u32_at(at + 68, static_cast<uint32_t>(g[REG_EFL]));
  // The record's register order differs from that of the saved array, so this table maps one to
  // the other; changing it would put values under wrong names.
  const int order[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                         REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
  // Eight bytes each from offset 120: rsp, fifth in the table, lands at 152 and r15 at 240, just
  // before rip at 248.
  for (int i = 0; i < 16; ++i) put_u64_at(at + 120 + 8 * i, static_cast<uint64_t>(g[order[i]]));
  put_u64_at(at + 248, static_cast<uint64_t>(g[REG_RIP]));
  if (uc->uc_mcontext.fpregs) std::memcpy(dump + at + 256, uc->uc_mcontext.fpregs, 512);  // FXSAVE layout
  return at;
}

// Copies memory without faulting: a range that cannot be read comes back shorter.
size_t read_own_memory(void* out, uintptr_t from, size_t length) {
  iovec local{out, length};
  iovec remote{reinterpret_cast<void*>(from), length};
  // The kernel does the copying and reports an unreadable address as an error or a short count,
  // where a plain memcpy would raise another signal.
  const ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (n >= 0) return static_cast<size_t>(n);
  // Page by page up to the first unreadable one.
  size_t done = 0;
  while (done < length) {
    // The first step only reaches the next page boundary: from an address ending in f80 it is 128
    // bytes, after that 4096 at a time.
    const size_t page = 4096 - ((from + done) & 4095);
    const size_t step = page < length - done ? page : length - done;
    local = {static_cast<uint8_t*>(out) + done, step};
    remote = {reinterpret_cast<void*>(from + done), step};
    // A failed or short step ends the copy, so what is returned is one unbroken range from the
    // start.
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != static_cast<ssize_t>(step)) break;
    done += step;
  }
  return done;
}

// Reads the list into the static buffer and returns its length, 0 if it cannot be opened. A list
// longer than the buffer is cut.
size_t read_maps() {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t n = 0;
  // One byte is held back for the terminator, which stops the number parsing in next_map at the
  // end of the text.
  while (n < sizeof maps - 1) {
    const ssize_t r = read(fd, maps + n, sizeof maps - 1 - n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    n += static_cast<size_t>(r);
  }
  close(fd);
  maps[n] = '\0';
  return n;
}

// The path points into the maps buffer and has no terminator of its own, so it is only usable
// together with its length.
struct MapLine {
  uint64_t start, end, offset;
  const char* path;
  size_t path_length;
};

// Parses one line of /proc/self/maps at *pos; false at the end.
bool next_map(size_t* pos, size_t size, MapLine* out) {
  if (*pos >= size) return false;
  char* line = maps + *pos;
  char* end = static_cast<char*>(std::memchr(line, '\n', size - *pos));
  // The last line may lack its newline, in particular when the list was cut; it then runs to the
  // end of the text.
  const size_t length = end ? static_cast<size_t>(end - line) : size - *pos;
  *pos += length + 1;
  char* p = line;
  // A line looks like "1000-3000 r-xp 00000000 08:01 77 /lib/x": here start is 0x1000, end 0x3000
  // and offset 0. Each strtoull leaves p behind the number it read.
  out->start = std::strtoull(p, &p, 16);
  if (*p == '-') ++p;
  out->end = std::strtoull(p, &p, 16);
  while (*p == ' ') ++p;
  while (*p && *p != ' ' && p < line + length) ++p;  // permissions
  out->offset = std::strtoull(p, &p, 16);
  int fields = 0;
  while (p < line + length && fields < 2) {  // device and inode
    while (*p == ' ') ++p;
    while (*p != ' ' && p < line + length) ++p;
    ++fields;
  }
  while (*p == ' ' && p < line + length) ++p;
  out->path = p;
  // Zero for anonymous memory, which has no name after the inode.
  out->path_length = static_cast<size_t>(line + length - p);
  return true;
}

// Lays the file out from front to back, filling earlier records once later offsets are known.
// Returns true only if the whole dump was written and flushed to disk.
bool write_minidump(int sig, const siginfo_t* info, const ucontext_t* uc) {
  dump_size = 0;
  const long tid = syscall(SYS_gettid);
  // Header and a directory of six streams.
  const uint32_t header = put_bytes(nullptr, 32);
  const uint32_t directory = put_bytes(nullptr, 6 * 12);
  put_u32_at(header, 0x504D444D);  // "MDMP"
  put_u32_at(header + 4, 0xA793);
  put_u32_at(header + 8, 6);
  put_u32_at(header + 12, directory);
  put_u32_at(header + 20, static_cast<uint32_t>(std::time(nullptr)));
  uint32_t entry = directory;
  // Fills the next directory entry in call order. The directory has exactly six entries, so a
  // further stream needs a larger count both in the reservation and in the header, or it would
  // overwrite the record behind.
  auto add_stream = [&](uint32_t type, uint32_t rva, uint32_t size) {
    put_u32_at(entry, type);
    put_u32_at(entry + 4, size);
    put_u32_at(entry + 8, rva);
    entry += 12;
  };

  // System information: AMD64 on Linux.
  const uint32_t system = put_bytes(nullptr, 56);
  put_u16_at(system, 9);
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  // The field is a single byte, so a failed query or a count above 255 is stored as 1.
  dump[system + 6] = static_cast<uint8_t>(cpus > 0 && cpus < 256 ? cpus : 1);
  put_u32_at(system + 20, 0x8201);  // Linux
  const uint32_t csd = put_string("", 0);
  put_u32_at(system + 24, csd);
  add_stream(7, system, 56);

  // Misc info: the process id.
  const uint32_t misc = put_bytes(nullptr, 24);
  put_u32_at(misc, 24);
  // This flag marks the process id as the valid part of the record.
  put_u32_at(misc + 4, 1);
  put_u32_at(misc + 8, static_cast<uint32_t>(getpid()));
  add_stream(15, misc, 24);

  // Stored once; the thread record and the exception record both point to it.
  const uint32_t context = put_context(uc);

  // The faulting thread's stack from below its red zone.
  uint64_t stack_start = uc ? static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RSP]) : 0;
  // On x86-64 a function may keep data in the 128 bytes below rsp without moving it, so those are
  // saved as well. The test keeps a tiny or zero rsp from wrapping around.
  stack_start = stack_start > 128 ? stack_start - 128 : 0;
  // Static because 128 KiB would take up half of the alternate stack this runs on.
  static uint8_t stack_copy[STACK_BYTES];
  // The stack's upper end may be nearer than 128 KiB, in which case fewer bytes come back.
  const size_t stack_length = stack_start ? read_own_memory(stack_copy, stack_start, STACK_BYTES) : 0;

  align4();
  // The list is a count followed by its records, here one for the crashing thread alone. Where its
  // stack bytes lie is filled in near the end, once they have been placed.
  const uint32_t threads = put_u32(1);
  const uint32_t thread = put_bytes(nullptr, 48);
  put_u32_at(thread, static_cast<uint32_t>(tid));
  put_u64_at(thread + 24, stack_start);
  put_u32_at(thread + 40, 1232);
  put_u32_at(thread + 44, context);
  add_stream(3, threads, 4 + 48);

  // The exception: Linux dumps carry the signal number as the code and si_code as the flags.
  const uint32_t exception = put_bytes(nullptr, 168);
  put_u32_at(exception, static_cast<uint32_t>(tid));
  put_u32_at(exception + 8, static_cast<uint32_t>(sig));
  put_u32_at(exception + 12, info ? static_cast<uint32_t>(info->si_code) : 0);
  // For a memory fault this is the address that was accessed, not the instruction's.
  put_u64_at(exception + 24, info ? reinterpret_cast<uint64_t>(info->si_addr) : 0);
  put_u32_at(exception + 160, 1232);
  put_u32_at(exception + 164, context);
  add_stream(6, exception, 168);

  // Modules: every file mapped from offset 0, up to the end of its last mapping.
  const size_t maps_size = read_maps();
  constexpr uint32_t MAX_MODULES = 512;
  uint32_t module_count = 0;
  align4();
  const uint32_t modules = put_u32(0);
  // All 512 records are reserved up front (55296 bytes), because names and build ids are appended
  // behind them during the walk and the records must stay contiguous.
  const uint32_t module_records = put_bytes(nullptr, MAX_MODULES * 108);
  MapLine line;
  size_t pos = 0;
  uint32_t last = UINT32_MAX;
  std::string_view last_path;
  while (next_map(&pos, maps_size, &line)) {
    // Skips anonymous memory and bracketed entries such as [stack], which are not files.
    if (line.path_length == 0 || line.path[0] != '/') continue;
    const std::string_view path(line.path, line.path_length);
    // A library has several mappings in a row. Each further one stretches the module: with base
    // 0x1000 and a last end of 0x5000 the size becomes 0x4000.
    if (last != UINT32_MAX && path == last_path) {
      const size_t rec = module_records + last * 108;
      uint64_t base;
      std::memcpy(&base, dump + rec, 8);
      put_u32_at(rec + 8, static_cast<uint32_t>(line.end - base));
      continue;
    }
    // A module has to begin with the start of its file; a mapping from the middle, with no module
    // just before it, is left out.
    if (line.offset != 0 || module_count >= MAX_MODULES) continue;
    const size_t rec = module_records + module_count * 108;
    put_u64_at(rec, line.start);
    put_u32_at(rec + 8, static_cast<uint32_t>(line.end - line.start));
    const uint32_t name = put_string(line.path, line.path_length);
    put_u32_at(rec + 20, name);
    if (const BuildId* id = build_id_at(line.start)) {
      // The ELF build-id CodeView record ("BpEL" and the id's bytes) that minidump readers know.
      align4();
      const uint32_t cv = put_u32(0x4270454C);
      put_bytes(id->bytes, id->length);
      // The 4-byte signature plus the id: a 20-byte id gives 24.
      put_u32_at(rec + 76, 4 + id->length);
      put_u32_at(rec + 80, cv);
    }
    last = module_count++;
    // A view into the maps buffer, which is not changed during the walk.
    last_path = path;
  }
  put_u32_at(modules, module_count);
  add_stream(4, modules, 4 + module_count * 108);  // unused slots lie past the count

  align4();
  // If no stack could be read the count is 0 and the stream is only these 4 bytes.
  const uint32_t memory = put_u32(stack_length ? 1 : 0);
  const uint32_t descriptor = put_bytes(nullptr, 16);
  const uint32_t stack_rva = put_bytes(stack_copy, stack_length);
  put_u64_at(descriptor, stack_start);
  put_u32_at(descriptor + 8, static_cast<uint32_t>(stack_length));
  put_u32_at(descriptor + 12, stack_rva);
  // Completes the thread record reserved earlier, so that the thread and the memory list share one
  // copy of the stack.
  put_u32_at(thread + 32, static_cast<uint32_t>(stack_length));
  put_u32_at(thread + 36, stack_rva);
  add_stream(5, memory, stack_length ? 4 + 16 : 4);
  if (!room(0) || dump_size >= DUMP_BYTES) return false;

  // Opened only now that the content is complete, so an error while collecting it leaves no file.
  // The open fails if the name is a symbolic link.
  const int fd = open(crash_dump_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < dump_size) {
    const ssize_t n = write(fd, dump + done, dump_size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Flushed before success is reported, since the process is about to end.
  const bool ok = done == dump_size && fsync(fd) == 0;
  close(fd);
  // A partly written dump is removed so that nobody attaches an unreadable file.
  if (!ok) unlink(crash_dump_path);
  return ok;
}

// ---- The report ----

void crash_write_report(const char* what, int sig, const siginfo_t* info, const ucontext_t* uc) {
  // Opened before the first line is printed, so that the file holds everything. If it cannot be
  // opened, the report goes to stderr only.
  if (crash_report_path[0]) {
    crash_report_file = open(crash_report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  }
  crash_print("\nPellax II %s crashed: %s", VERSION_TEXT, what);
  // An abort is raised by the program itself, so its instruction address would only point into the
  // library and is left out.
  if (info && uc && sig != SIGABRT) {
    crash_print(" (0x%08lx) at 0x%llx", static_cast<unsigned long>(sig),
                static_cast<unsigned long long>(uc->uc_mcontext.gregs[REG_RIP]));
    if (sig == SIGSEGV) {
      // The page-fault error code: bit 1 a write, bit 4 an instruction fetch.
      const auto err = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_ERR]);
      const char* access = (err & 16) ? "executing" : (err & 2) ? "writing" : "reading";
      crash_print(", %s address 0x%llx", access,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(info->si_addr)));
    }
  }
  crash_print("\n");
  if (symbols_ready) {
    crash_walk_stack(uc);
  } else {
    char self[1024];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink does not terminate its result; on failure the name becomes empty and the fixed one
    // is printed.
    self[n > 0 ? n : 0] = '\0';
    crash_print("(symbols unavailable: the debug information of %s could not be read)\n", n > 0 ? self : "pellax2");
  }
  if (crash_dump_path[0]) {
    // Comes after the stack trace, so a fault while building the dump cannot cost the text already
    // written.
    if (write_minidump(sig, info, uc)) crash_print("A minidump was written to %s\n", crash_dump_path);
  }
  crash_print("\nThis is a bug in Pellax II. Please report it on %s\n"
              "with the text above and what you were doing in the game.\n", TRACKER);
  char box[CRASH_PATH_MAX + 512];
  if (crash_report_file >= 0) {
    fsync(crash_report_file);
    close(crash_report_file);
    // From here on crash_print would reach stderr only; the closing line goes there directly, as
    // the file need not name itself.
    crash_report_file = -1;
    char line[CRASH_PATH_MAX + 64];
    const int n = std::snprintf(line, sizeof line, "This report was also written to %s\n", crash_report_path);
    if (n > 0) write_all(STDERR_FILENO, line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
    std::snprintf(box, sizeof box,
                  "Pellax II crashed.\n\nA report was written to\n%s\n\n"
                  "Please report this bug on %s and attach the report.", crash_report_path, TRACKER);
  } else {
    std::snprintf(box, sizeof box, "Pellax II crashed.\n\nPlease report this bug on %s.", TRACKER);
  }
  // Last, because the box may wait for the player; by now both files are finished.
  if (sdl_window()) sdl_show_error_box("Pellax II", box);
}

// The handler for all five signals, run on the thread that faulted, or on the one that aborted.
void crash_signal(int sig, siginfo_t* info, void* context) {
  const long tid = syscall(SYS_gettid);
  int32_t expected = 0;
  // Only one thread can change the latch from 0 to 1; every later signal takes the branch.
  if (!crash_latch.compare_exchange_strong(expected, 1)) {
    // A fault inside the report ends the process; one on another thread waits for the report.
    if (crash_thread.load() == tid || sig == SIGABRT) _exit(sig == SIGABRT ? 3 : 128 + sig);
    // Does not return, as going back would repeat the fault; the thread is gone when the reporting
    // one ends the process.
    for (;;) pause();
  }
  crash_thread.store(tid);
  auto* uc = static_cast<ucontext_t*>(context);
  crash_write_report(signal_name(sig, info, uc), sig, info, uc);
  if (sig == SIGABRT) _exit(3);
  // The system's own end for this signal: default action, delivered once this handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void console_attach() {}

namespace {

// A thread's alternate signal stack. At the thread's end the stack is switched off before its
// memory goes: a signal stack that is still installed must never point at freed memory.
struct ThreadSignalStack {
  std::unique_ptr<uint8_t[]> bytes;
  ~ThreadSignalStack() {
    if (!bytes) return;
    stack_t current{};
    // Switched off only if it is still this buffer and no handler is running on it; a stack
    // installed by someone else since then is left alone.
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == bytes.get() && !(current.ss_flags & SS_ONSTACK)) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
  }
};

}  // namespace

// Call it at the start of each further thread. An alternate stack belongs to one thread, and
// without one a stack overflow leaves the handler no room to run. Repeated calls do nothing.
void crash_install_thread() {
  // One stack per thread for its whole life; threads of this program are few and long-lived.
  thread_local ThreadSignalStack stack;
  if (stack.bytes) return;
  stack.bytes.reset(new (std::nothrow) uint8_t[ALT_STACK_BYTES]);
  if (!stack.bytes) return;
  stack_t ss{};
  ss.ss_sp = stack.bytes.get();
  ss.ss_size = ALT_STACK_BYTES;
  // If the system refuses the stack the memory is freed at once, which also leaves the destructor
  // nothing to do.
  if (sigaltstack(&ss, nullptr) != 0) stack.bytes.reset();
}

// Call it on the main thread before others can crash. The slow preparation comes first and the
// handlers last, so a signal finds everything ready. Calling again only renews the stack and the
// handlers.
bool crash_install() {
  static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};
  if (!dwfl) {
    dwfl = dwfl_begin(&callbacks);
    // A half-filled session is closed again, and the report then says that symbols are
    // unavailable.
    if (dwfl && (dwfl_linux_proc_report(dwfl, getpid()) != 0 || dwfl_report_end(dwfl, nullptr, nullptr) != 0)) {
      dwfl_end(dwfl);
      dwfl = nullptr;
    }
    // Symbols of our own code: without them the trace would say nothing useful.
    if (dwfl) {
      // The address of this very function leads to the program's own module, whichever address it
      // was loaded at.
      Dwfl_Module* self = dwfl_addrmodule(dwfl, reinterpret_cast<uintptr_t>(&crash_install));
      GElf_Addr bias = 0;
      // Also makes libdw read the debug information now, while the heap is still in order.
      symbols_ready = self && dwfl_module_getdwarf(self, &bias) != nullptr ? 1 : 0;
    }
  }
  if (build_id_count == 0) dl_iterate_phdr(collect_build_id, nullptr);
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside a handler
  stack_t ss{};
  // Covers the calling thread only.
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_sigaction = crash_signal;
  // SA_SIGINFO supplies the fault address and registers; SA_ONSTACK moves the handler to the
  // alternate stack, without which an exhausted stack could not be reported.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // No other signals are blocked during the handler, so a different fault inside the report enters
  // crash_signal again and is ended by the latch.
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &sa, nullptr);
  return true;
}

// Fixes both names in advance, so the handler has no strings to build for them. A null or empty
// directory leaves both outputs off.
void crash_prepare_paths(const char* user_dir) {
  crash_report_path[0] = '\0';
  crash_dump_path[0] = '\0';
  if (!user_dir || !*user_dir) return;
  std::string p(user_dir);
  // Creates each level in turn: /a/b makes /a, then /a/b. Starting at 1 skips the leading slash.
  // Errors are ignored because most levels exist already, and a truly missing directory shows when
  // the files are opened.
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') mkdir(p.substr(0, i).c_str(), 0755);
  }
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  // UTC, taken when the paths are prepared and not at the crash, so both files of one run share
  // the same stamp.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", static_cast<unsigned>(t.tm_year + 1900),
                static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday), static_cast<unsigned>(t.tm_hour),
                static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec));
  const int a = std::snprintf(crash_report_path, sizeof crash_report_path, "%s/crash-%s.txt", user_dir, stamp);
  const int b = std::snprintf(crash_dump_path, sizeof crash_dump_path, "%s/crash-%s.dmp", user_dir, stamp);
  // A name that did not fit is emptied, which switches that output off instead of writing to a
  // cut-off path.
  if (a < 0 || static_cast<size_t>(a) >= sizeof crash_report_path) crash_report_path[0] = '\0';
  if (b < 0 || static_cast<size_t>(b) >= sizeof crash_dump_path) crash_dump_path[0] = '\0';
}

// Like crash_dump_name, an empty string when that output is off; a name does not mean that the
// file exists.
const char* crash_report_name() { return crash_report_path; }
const char* crash_dump_name() { return crash_dump_path; }
