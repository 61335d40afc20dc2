// The Linux side of read_ahead.h: one io_uring request per batch, and a
// second one for the other spellings of the files the first found missing.
// Each file is a chain of four operations on a slot of the ring's own
// descriptor table: open, read the file into its buffer, read once more
// (which must find the end), close. An open that fails ends its chain (there
// is nothing to read or close); after an open the chain is hard-linked, so
// the close runs whatever the reads did. Reads never wait for a disk
// (RWF_NOWAIT), and the open is non-blocking, so a pipe under the name cannot
// hang the batch: what cannot be read at once is left to the usual read.
#include "platform/files/read_ahead.h"

#include <fcntl.h>
#include <liburing.h>
#include <pthread.h>
#include <sys/uio.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/files/folder_walk_linux.h"
#include "platform/files/sys_calls.h"
#include "platform/memory/large_block.h"

namespace {

enum Step : std::uint64_t { kOpen, kRead, kReadEnd, kClose, kSteps };

// Counts the forks this process came out of: a child shares its parent's
// rings, and must not use them.
std::atomic<unsigned> g_forks{0};

void CountFork() { g_forks.fetch_add(1, std::memory_order_relaxed); }

// Rings are kept for the life of the process and handed on from a thread
// that ends to the next one that reads ahead, as the buffers are below:
// making a ring with its table of slots and taking it down again cost a new
// thread about 0.3 ms, and a scan starts a new helper thread each time.
class RingPool {
 public:
  // A kept ring made in this process (not before a fork), or null.
  io_uring* Take(unsigned forks) {
    std::lock_guard<std::mutex> held(m_lock);
    while (!m_free.empty()) {
      const Kept kept = m_free.back();
      m_free.pop_back();
      if (kept.forks == forks) return kept.ring;
      io_uring_queue_exit(kept.ring);  // the parent's: this process's copy goes
      delete kept.ring;
    }
    return nullptr;
  }
  // Keeps an idle ring (no request under way, every slot closed); one that
  // cannot be kept is taken down.
  void Give(io_uring* ring, unsigned forks) {
    std::lock_guard<std::mutex> held(m_lock);
    try {
      m_free.push_back(Kept{ring, forks});
    } catch (const std::bad_alloc&) {
      io_uring_queue_exit(ring);
      delete ring;
    }
  }

 private:
  struct Kept {
    io_uring* ring;
    unsigned forks;  // g_forks when it was made
  };
  std::mutex m_lock;
  std::vector<Kept> m_free;
};

// Never destroyed: threads give their rings back as they end, up to the end
// of the process.
RingPool& Rings() {
  static RingPool* pool = new RingPool;
  return *pool;
}

// This thread's ring, taken from the pool or made on first use. `broken`: it
// could not be made, or a request to it failed; this thread then reads
// nothing ahead.
struct Ring {
  io_uring* ring = nullptr;
  bool broken = false;
  unsigned forks = 0;  // g_forks when the ring was made

  ~Ring() {
    if (ring != nullptr) Rings().Give(ring, forks);
  }

  bool Usable() {
    if (ring != nullptr && forks != g_forks.load(std::memory_order_relaxed)) Break();  // the parent's ring
    if (ring != nullptr) return true;
    if (broken) return false;
    static const bool watched = ::pthread_atfork(nullptr, nullptr, CountFork) == 0;
    if (!watched) {
      broken = true;
      return false;
    }
    forks = g_forks.load(std::memory_order_relaxed);
    ring = Rings().Take(forks);
    if (ring != nullptr) return true;
    io_uring* made = new (std::nothrow) io_uring{};
    if (made == nullptr) return false;  // no memory now: read the usual way
    // SUBMIT_ALL: an operation that fails at submission does not hold back
    // the ones after it, so every operation gives one completion.
    if (io_uring_queue_init(kReadAheadFiles * kSteps, made, IORING_SETUP_SUBMIT_ALL) != 0) {
      delete made;
      broken = true;
      return false;
    }
    int slots[kReadAheadFiles];
    for (int& slot : slots) slot = -1;  // free slots for the opens to fill
    if (io_uring_register_files(made, slots, kReadAheadFiles) != 0) {
      io_uring_queue_exit(made);
      delete made;
      broken = true;
      return false;
    }
    ring = made;
    return true;
  }

  void Break() {
    if (ring != nullptr) {
      io_uring_queue_exit(ring);
      delete ring;
    }
    ring = nullptr;
    broken = true;
  }
};

// The buffers of one thread's batches: a file's bytes at i * kReadAheadBytes.
constexpr std::size_t kBufferBytes = kReadAheadFiles * kReadAheadBytes;

// Buffers are kept for the life of the process, two to a block of one huge
// page, and handed on from a thread that ends to the next one that reads
// ahead. Each fresh page costs a fault when first written, which on some
// systems takes as long as reading a small file; a scan's new helper thread
// then finds its buffer's pages there already, and a new process faults once
// per block instead of once per page.
class BufferPool {
 public:
  char* Take() {
    std::lock_guard<std::mutex> held(m_lock);
    if (m_free.empty()) {
      static_assert(2 * kBufferBytes == std::size_t{2} << 20, "two buffers fill one huge page");
      m_free.reserve(m_free.size() + 2);  // room for both to come back
      char* block = static_cast<char*>(AllocateLargeBlock(2 * kBufferBytes));
      m_free.push_back(block + kBufferBytes);
      return block;
    }
    char* buffer = m_free.back();
    m_free.pop_back();
    return buffer;
  }
  // Never fails: Take made room for every buffer it hands out.
  void Give(char* buffer) {
    std::lock_guard<std::mutex> held(m_lock);
    m_free.push_back(buffer);
  }

 private:
  std::mutex m_lock;
  std::vector<char*> m_free;
};

// Never destroyed: threads give their buffers back as they end, up to the
// end of the process.
BufferPool& Pool() {
  static BufferPool* pool = new BufferPool;
  return *pool;
}

struct Batch {
  std::size_t count = 0;
  std::string paths[kReadAheadFiles];
  ReadAheadOutcome outcomes[kReadAheadFiles] = {};
  std::size_t sizes[kReadAheadFiles] = {};
  char* buffers = nullptr;  // from Pool()
  // Where each file's second read puts the byte it finds, if any.
  char* endBytes = nullptr;  // kReadAheadFiles of them

  ~Batch() {
    if (buffers != nullptr) Pool().Give(buffers);
    delete[] endBytes;
  }
};

Ring& ThisThreadRing() {
  thread_local Ring ring;
  return ring;
}

Batch& ThisThreadBatch() {
  thread_local Batch batch;
  return batch;
}

// The results of one file's chain, filled from its completions.
struct ChainResult {
  int open = -ECANCELED;
  int read = -ECANCELED;
  int readEnd = -ECANCELED;
};

ReadAheadOutcome OutcomeOf(const ChainResult& r, std::size_t* size) {
  if (r.open == -ENOENT || r.open == -ENOTDIR) return ReadAheadOutcome::kMissing;
  // Read whole: the first read took at most the buffer, and the next one,
  // from where it stopped, found the end. A short first read that stopped
  // for any other reason (a page not in memory, an error) makes the next one
  // fail or read more.
  // An empty read is left to the usual read too: a pipe with no writer, or
  // a device, reads as empty, and only the usual read tells them from a file.
  if (r.open < 0 || r.read <= 0 || r.readEnd != 0) return ReadAheadOutcome::kNone;
  *size = static_cast<std::size_t>(r.read);
  return ReadAheadOutcome::kRead;
}

// Queues the chain that reads the file at `path` into `buffer` (of
// kReadAheadBytes) through the ring's slot `slot`, its completions tagged
// with `slot`; false when the ring has no room.
bool QueueChain(io_uring* ring, const char* path, unsigned slot, char* buffer, char* endByte) {
  int folder = AT_FDCWD;
  const char* rest = path;
  WalkFromScopeFolder(path, &folder, &rest);
  io_uring_sqe* open = io_uring_get_sqe(ring);
  io_uring_sqe* read = io_uring_get_sqe(ring);
  io_uring_sqe* readEnd = io_uring_get_sqe(ring);
  io_uring_sqe* close = io_uring_get_sqe(ring);
  if (open == nullptr || read == nullptr || readEnd == nullptr || close == nullptr) return false;
  // A link is not followed here: the usual read looks at what it leads to
  // before it opens it.
  io_uring_prep_openat_direct(open, folder, rest, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0, slot);
  // Offset -1: each read goes on from the file's own position.
  io_uring_prep_read(read, static_cast<int>(slot), buffer, kReadAheadBytes, static_cast<std::uint64_t>(-1));
  io_uring_prep_read(readEnd, static_cast<int>(slot), endByte, 1, static_cast<std::uint64_t>(-1));
  io_uring_prep_close_direct(close, slot);
  for (io_uring_sqe* sqe : {read, readEnd}) {
    sqe->rw_flags = RWF_NOWAIT;
    sqe->flags |= IOSQE_FIXED_FILE;
  }
  open->flags |= IOSQE_IO_LINK;
  for (io_uring_sqe* sqe : {read, readEnd}) sqe->flags |= IOSQE_IO_HARDLINK;
  // Each completion tells its file and its step.
  const Step steps[] = {kOpen, kRead, kReadEnd, kClose};
  io_uring_sqe* sqes[] = {open, read, readEnd, close};
  for (int k = 0; k < 4; ++k) sqes[k]->user_data = (static_cast<std::uint64_t>(slot) << 2) | steps[k];
  return true;
}

// Copies a file read ahead into `text`; false when memory ran out (the file
// is then read the usual way).
bool CopyOut(const char* bytes, std::size_t size, std::string* text) {
  try {
    text->assign(bytes, size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Submits the `count` chains queued (slots `first` to first + count - 1) and
// waits for all their completions, filling `results` (one per chain). False
// when the ring failed: it is then broken, and requests may still be under
// way and write into the chains' buffers, which the caller must never free
// or use again.
bool RunChains(Ring& ring, std::size_t first, std::size_t count, ChainResult* results) {
  const unsigned expected = static_cast<unsigned>(count * kSteps);
  unsigned submitted = 0;
  while (submitted < expected) {
    const int n = io_uring_submit(ring.ring);
    if (n == -EINTR) continue;
    if (n <= 0) break;
    submitted += static_cast<unsigned>(n);
  }
  // Every operation submitted completes before the buffers are touched
  // again; operations never submitted stay unsent.
  for (unsigned seen = 0; seen < submitted;) {
    io_uring_cqe* cqe = nullptr;
    const int waited = io_uring_wait_cqe(ring.ring, &cqe);
    if (waited == -EINTR) continue;
    if (waited != 0) {
      ring.Break();
      return false;
    }
    const std::size_t slot = static_cast<std::size_t>(cqe->user_data >> 2);
    const std::size_t i = slot - first;  // past count for a slot before `first`
    const auto step = static_cast<Step>(cqe->user_data & 3);
    if (slot >= first && i < count) {
      if (step == kOpen) results[i].open = cqe->res;
      if (step == kRead) results[i].read = cqe->res;
      if (step == kReadEnd) results[i].readEnd = cqe->res;
    }
    io_uring_cqe_seen(ring.ring, cqe);
    ++seen;
  }
  // A refused request: the operations that ran have completed, but nothing
  // of these chains is trusted.
  if (submitted != expected) {
    ring.Break();
    for (std::size_t i = 0; i < count; ++i) results[i] = ChainResult{};
  }
  return true;
}

// Forgets this thread's batch after a failed request, whose operations may
// still write into the batch's buffers: those are left to them, never freed,
// and this thread stops reading ahead.
void AbandonBatch(Batch& batch) {
  batch.buffers = nullptr;
  batch.endBytes = nullptr;
  batch.count = 0;
}

// Reads, in a second request, `otherwise[i]` for each file i of the batch
// that its first request found missing, as far as the batch has room.
void ReadOtherSpellings(Ring& ring, Batch& batch, const char* const* otherwise) {
  const std::size_t first = batch.count;
  std::size_t next = first;
  for (std::size_t i = 0; i < first && next < kReadAheadFiles; ++i) {
    if (batch.outcomes[i] != ReadAheadOutcome::kMissing || otherwise[i] == nullptr || *otherwise[i] == '\0') continue;
    try {
      batch.paths[next] = otherwise[i];
    } catch (const std::bad_alloc&) {
      break;  // not read ahead: a read of it finds it the usual way
    }
    if (!QueueChain(ring.ring, batch.paths[next].c_str(), static_cast<unsigned>(next),
                    batch.buffers + next * kReadAheadBytes, &batch.endBytes[next])) {
      ring.Break();  // cannot happen: the first request's chains have all ended
      return;        // the first request's files stay to be taken
    }
    ++next;
  }
  if (next == first) return;
  ChainResult results[kReadAheadFiles];
  if (!RunChains(ring, first, next - first, results)) {
    AbandonBatch(batch);
    return;
  }
  for (std::size_t i = first; i < next; ++i) batch.outcomes[i] = OutcomeOf(results[i - first], &batch.sizes[i]);
  batch.count = next;
}

}  // namespace

void ReadFilesAhead(const char* const* paths, std::size_t count, const char* const* otherwise) {
  Batch& batch = ThisThreadBatch();
  ForgetFilesReadAhead();
  if (count > kReadAheadFiles) count = kReadAheadFiles;
  if (count == 0 || !RealSysCallsInForce()) return;
  Ring& ring = ThisThreadRing();
  if (!ring.Usable()) return;
  try {
    if (batch.endBytes == nullptr) batch.endBytes = new char[kReadAheadFiles];
    if (batch.buffers == nullptr) batch.buffers = Pool().Take();
    for (std::size_t i = 0; i < count; ++i) batch.paths[i] = paths[i];
  } catch (const std::bad_alloc&) {
    return;  // nothing read ahead: every file is read the usual way
  }

  for (std::size_t i = 0; i < count; ++i) {
    if (!QueueChain(ring.ring, batch.paths[i].c_str(), static_cast<unsigned>(i), batch.buffers + i * kReadAheadBytes,
                    &batch.endBytes[i])) {
      ring.Break();  // cannot happen with a ring sized for a full batch
      return;
    }
  }
  ChainResult results[kReadAheadFiles];
  if (!RunChains(ring, 0, count, results)) {
    AbandonBatch(batch);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) batch.outcomes[i] = OutcomeOf(results[i], &batch.sizes[i]);
  batch.count = count;
  if (otherwise != nullptr) ReadOtherSpellings(ring, batch, otherwise);
}

ReadAheadOutcome ReadFileAtOnce(const char* path, std::string* text) {
  Batch& batch = ThisThreadBatch();
  if (batch.count == 0 || !RealSysCallsInForce()) return ReadAheadOutcome::kNone;
  // A buffer of the batch that holds no file still to be taken (past its
  // files, or one not read); none when all kReadAheadFiles hold one. The
  // ring's slots are all free again: the batch's chains have all ended.
  std::size_t free = 0;
  while (free < batch.count && batch.outcomes[free] == ReadAheadOutcome::kRead) ++free;
  if (free == kReadAheadFiles) return ReadAheadOutcome::kNone;
  Ring& ring = ThisThreadRing();
  if (!ring.Usable()) return ReadAheadOutcome::kNone;
  char* buffer = batch.buffers + free * kReadAheadBytes;
  if (!QueueChain(ring.ring, path, 0, buffer, &batch.endBytes[0])) {
    ring.Break();
    return ReadAheadOutcome::kNone;
  }
  ChainResult result;
  if (!RunChains(ring, 0, 1, &result)) {
    // As in ReadFilesAhead: the files of the batch are read the usual way.
    AbandonBatch(batch);
    return ReadAheadOutcome::kNone;
  }
  std::size_t size = 0;
  const ReadAheadOutcome outcome = OutcomeOf(result, &size);
  if (outcome == ReadAheadOutcome::kRead && !CopyOut(buffer, size, text)) return ReadAheadOutcome::kNone;
  return outcome;
}

ReadAheadOutcome TakeFileReadAhead(const char* path, std::string* text) {
  Batch& batch = ThisThreadBatch();
  for (std::size_t i = 0; i < batch.count; ++i) {
    if (batch.outcomes[i] == ReadAheadOutcome::kNone || batch.paths[i] != path) continue;
    const ReadAheadOutcome outcome = batch.outcomes[i];
    batch.outcomes[i] = ReadAheadOutcome::kNone;  // taken
    if (outcome == ReadAheadOutcome::kRead && !CopyOut(batch.buffers + i * kReadAheadBytes, batch.sizes[i], text)) {
      return ReadAheadOutcome::kNone;
    }
    return outcome;
  }
  return ReadAheadOutcome::kNone;
}

void ForgetFilesReadAhead() { ThisThreadBatch().count = 0; }
