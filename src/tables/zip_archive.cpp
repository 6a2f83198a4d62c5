// A small ZIP reader over the file's bytes in memory: end record, central directory, local
// headers; stored and deflated entries, inflated with zlib in bounded pieces.
#include "tables/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "base/failure.h"
#include "platform/worker_thread.h"
#include "tables/piece_queue.h"

namespace lastschrift {
namespace {

// Unpacks the entries of a ZIP file held in memory. The constructor reads the end record and the
// central directory and then compares the local headers with it, so later reads work with offsets
// and sizes already checked against the file. read() gathers the pieces that stream() delivers;
// stream() copies stored data, inflates smaller entries directly and larger ones on a worker
// thread. Pieces are counted before the consumer gets them, against the entry's declared size and
// against total_inflated_, which keeps growing over all calls on one archive.
constexpr std::uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50;
constexpr std::uint32_t DIRECTORY_SIGNATURE = 0x02014b50;
constexpr std::uint32_t END_SIGNATURE = 0x06054b50;
constexpr std::uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr std::size_t LOCAL_HEADER_SIZE = 30;
constexpr std::size_t DIRECTORY_ENTRY_SIZE = 46;
constexpr std::size_t END_SIZE = 22;
constexpr std::size_t ZIP64_LOCATOR_SIZE = 20;
constexpr std::size_t MAX_COMMENT_SIZE = 0xFFFF;
constexpr std::uint16_t METHOD_STORED = 0;
constexpr std::uint16_t METHOD_DEFLATE = 8;
constexpr std::uint16_t FLAG_ENCRYPTED = 1;

// Little-endian; the caller must make sure that at + 1 is within `bytes`. Without the casts a byte
// from 0x80 on could be negative as a char and spoil the upper bits.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
  // The upper half is widened before the shift, which would otherwise run into the sign bit of an
  // int. The bytes 50 4B 03 04 give 0x04034b50.
  return u16(bytes, at) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

bool has_signature(std::string_view bytes, std::size_t at, std::uint32_t signature) {
  // The first test keeps the subtraction from wrapping, so `at` may be any offset a file claims.
  return at <= bytes.size() && bytes.size() - at >= 4 && u32(bytes, at) == signature;
}

// "1 GiB", "256 MiB", "100 KiB" or "1234 Bytes".
std::string describe_size(std::uint64_t size) {
  constexpr std::uint64_t KIB = 1024;
  // A larger unit is used only when it divides the size exactly, so no limit is rounded: 1536 MiB
  // stays "1536 MiB".
  if (size >= KIB * KIB * KIB && size % (KIB * KIB * KIB) == 0) {
    return std::to_string(size / KIB / KIB / KIB) + " GiB";
  }
  if (size >= KIB * KIB && size % (KIB * KIB) == 0)
    return std::to_string(size / KIB / KIB) + " MiB";
  if (size >= KIB && size % KIB == 0) return std::to_string(size / KIB) + " KiB";
  return std::to_string(size) + " Bytes";
}

// Where the end record starts: the last one whose comment reaches exactly to the end.
std::optional<std::size_t> find_end_record(std::string_view bytes) {
  if (bytes.size() < END_SIZE) return std::nullopt;
  const std::size_t last = bytes.size() - END_SIZE;
  // The comment's length is a 16-bit field, so the record starts at most 65535 bytes before its
  // last possible place.
  const std::size_t first = last > MAX_COMMENT_SIZE ? last - MAX_COMMENT_SIZE : 0;
  // The comparison comes before the decrement, so the body sees `last` down to `first`, including
  // 0, without wrapping.
  for (std::size_t at = last + 1; at-- > first;) {
    if (u32(bytes, at) == END_SIGNATURE && at + END_SIZE + u16(bytes, at + 20) == bytes.size()) {
      return at;
    }
  }
  return std::nullopt;
}

// Releases zlib's inflate state but not the z_stream itself, which lives on the stack.
struct InflateEnd {
  void operator()(z_stream* stream) const { inflateEnd(stream); }
};

}  // namespace

bool looks_like_zip(std::string_view bytes) {
  // An archive without entries has no local header and consists of its end record alone, which
  // must then start at 0. A missing record is nullopt and does not equal 0.
  return has_signature(bytes, 0, LOCAL_HEADER_SIGNATURE) ||
         (has_signature(bytes, 0, END_SIGNATURE) && find_end_record(bytes) == 0);
}

// Goes by the first four bytes alone, so it can accept a beginning that looks_like_zip refuses
// once it has the whole file.
bool may_be_zip(std::string_view first_bytes) {
  return has_signature(first_bytes, 0, LOCAL_HEADER_SIGNATURE) ||
         has_signature(first_bytes, 0, END_SIGNATURE);
}

ZipArchive::ZipArchive(std::string_view bytes, std::string file)
    : PackageParts(PackageName(std::move(file))), bytes_(bytes) {
  // Has to come first: check_local_headers needs the entries and the directory offset it stores.
  read_directory();
  check_local_headers();
}

void ZipArchive::damaged(const std::string& reason) const {
  // Must not return, as callers go on as if their check had passed; read_directory dereferences
  // `end` right after it.
  error(name().describe() + " ist beschädigt oder unvollständig: " + reason);
}

void ZipArchive::read_directory() {
  const std::optional<std::size_t> end = find_end_record(bytes_);
  if (!end) damaged("das Inhaltsverzeichnis am Ende der Datei fehlt");
  const std::uint16_t disk = u16(bytes_, *end + 4);
  const std::uint16_t directory_disk = u16(bytes_, *end + 6);
  const std::uint16_t disk_entries = u16(bytes_, *end + 8);
  const std::uint16_t count = u16(bytes_, *end + 10);
  const std::uint32_t directory_size = u32(bytes_, *end + 12);
  const std::uint32_t directory_offset = u32(bytes_, *end + 16);
  // ZIP64 is recognised by its locator just before the end record or by classic fields at their
  // maximum. This comes before the other checks, which would report such fields as too many
  // entries or as damage.
  if ((*end >= ZIP64_LOCATOR_SIZE &&
       has_signature(bytes_, *end - ZIP64_LOCATOR_SIZE, ZIP64_LOCATOR_SIGNATURE)) ||
      count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF) {
    error(name().describe() + " ist ein ZIP64-Archiv; dieses Format wird nicht unterstützt");
  }
  if (disk != 0 || directory_disk != 0 || disk_entries != count) {
    error(name().describe() +
          " ist ein auf mehrere Dateien verteiltes ZIP-Archiv; das wird nicht unterstützt");
  }
  if (count > MAX_ENTRIES) {
    error(name().describe() + " hat mehr als " + std::to_string(MAX_ENTRIES) +
          " Einträge (Grenze für Tabellendateien)");
  }
  // The first comparison keeps the subtraction in the second from wrapping. Together they place
  // the whole directory before the end record.
  if (directory_offset > *end || *end - directory_offset < directory_size) {
    damaged("das Inhaltsverzeichnis liegt außerhalb der Datei");
  }
  directory_offset_ = directory_offset;
  const std::size_t directory_end = std::size_t{directory_offset} + directory_size;
  std::size_t at = directory_offset;
  entries_.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    // `at` never passes directory_end, because each entry's full length is checked before the step
    // to the next; so this difference cannot wrap.
    if (directory_end - at < DIRECTORY_ENTRY_SIZE || u32(bytes_, at) != DIRECTORY_SIGNATURE) {
      damaged("das Inhaltsverzeichnis ist beschädigt");
    }
    const std::size_t name_size = u16(bytes_, at + 28);
    // Name, extra field and comment follow the 46 fixed bytes, and their three lengths together
    // lead to the next entry.
    const std::size_t variable_size = name_size + u16(bytes_, at + 30) + u16(bytes_, at + 32);
    if (directory_end - at - DIRECTORY_ENTRY_SIZE < variable_size) {
      damaged("das Inhaltsverzeichnis ist beschädigt");
    }
    Entry entry;
    entry.name = std::string(bytes_.substr(at + DIRECTORY_ENTRY_SIZE, name_size));
    const std::uint16_t flags = u16(bytes_, at + 8);
    entry.method = u16(bytes_, at + 10);
    entry.crc = u32(bytes_, at + 16);
    entry.compressed_size = u32(bytes_, at + 20);
    entry.size = u32(bytes_, at + 24);
    const std::uint16_t start_disk = u16(bytes_, at + 34);
    entry.header_offset = u32(bytes_, at + 42);
    // Comes before the test for other disks, so that 0xFFFF as the start disk is reported as ZIP64
    // and not as a split archive.
    if (entry.compressed_size == 0xFFFFFFFF || entry.size == 0xFFFFFFFF ||
        entry.header_offset == 0xFFFFFFFF || start_disk == 0xFFFF) {
      error(name().describe() + " ist ein ZIP64-Archiv; dieses Format wird nicht unterstützt");
    }
    if (start_disk != 0) {
      error(name().describe() +
            " ist ein auf mehrere Dateien verteiltes ZIP-Archiv; das wird nicht unterstützt");
    }
    if ((flags & FLAG_ENCRYPTED) != 0) {
      error(name().describe() + " ist verschlüsselt (Eintrag " + entry.name +
            "); bitte ohne Kennwort speichern");
    }
    if (entry.method != METHOD_STORED && entry.method != METHOD_DEFLATE) {
      error(name().describe() + " ist mit einem nicht unterstützten Verfahren gepackt (Verfahren " +
            std::to_string(entry.method) + ", Eintrag " + entry.name + ")");
    }
    if (entry.method == METHOD_STORED && entry.compressed_size != entry.size) {
      damaged("die Größenangaben von " + entry.name + " widersprechen sich");
    }
    entries_.push_back(std::move(entry));
    at += DIRECTORY_ENTRY_SIZE + variable_size;
  }
  // The entries must fill the directory exactly; bytes left over mean that its count and its size
  // disagree.
  if (at != directory_end) damaged("das Inhaltsverzeichnis ist beschädigt");

  by_name_.resize(entries_.size());
  // Indices are sorted instead of the entries, so entries_ keeps the directory's order, which
  // names() returns, while find() can search by name.
  for (std::size_t i = 0; i < by_name_.size(); ++i) by_name_[i] = i;
  std::sort(by_name_.begin(), by_name_.end(),
            [this](std::size_t a, std::size_t b) { return entries_[a].name < entries_[b].name; });
  const auto same_name = [this](std::size_t a, std::size_t b) {
    return entries_[a].name == entries_[b].name;
  };
  // Sorting has put equal names side by side, so comparing neighbours finds any duplicate.
  const auto duplicate = std::adjacent_find(by_name_.begin(), by_name_.end(), same_name);
  if (duplicate != by_name_.end()) {
    damaged("der Eintrag " + entries_[*duplicate].name + " steht mehrmals darin");
  }
}

// Every entry's local header must be where the directory says, under the same name, and its
// data must lie before the directory without overlapping another entry.
void ZipArchive::check_local_headers() {
  const std::size_t directory_offset = directory_offset_;
  for (Entry& entry : entries_) {
    const std::size_t at = entry.header_offset;
    // The min turns a header at or behind the directory into a distance of 0, which fails the test
    // instead of wrapping. Passing it also means that the 30 bytes read from below are there.
    if (!has_signature(bytes_, at, LOCAL_HEADER_SIGNATURE) ||
        directory_offset - std::min(directory_offset, at) < LOCAL_HEADER_SIZE) {
      damaged("der Eintrag " + entry.name + " fehlt an der angegebenen Stelle");
    }
    const std::size_t name_size = u16(bytes_, at + 26);
    const std::size_t extra_size = u16(bytes_, at + 28);
    // The lengths are taken from the local header because its extra field may differ from the
    // directory's. A header at 0 with an 8-byte name and no extra field puts the data at 38.
    entry.data_offset = at + LOCAL_HEADER_SIZE + name_size + extra_size;
    if (entry.data_offset > directory_offset ||
        directory_offset - entry.data_offset < entry.compressed_size) {
      damaged("der Eintrag " + entry.name + " reicht über seinen Platz hinaus");
    }
    if (bytes_.substr(at + LOCAL_HEADER_SIZE, name_size) != entry.name) {
      damaged("der Eintrag " + entry.name + " trägt an seiner Stelle einen anderen Namen");
    }
  }
  std::vector<const Entry*> by_place;
  by_place.reserve(entries_.size());
  for (const Entry& entry : entries_) by_place.push_back(&entry);
  std::sort(by_place.begin(), by_place.end(),
            [](const Entry* a, const Entry* b) { return a->header_offset < b->header_offset; });
  // In order of their headers, comparing neighbours is enough. Two entries that share one header
  // fail as well, since the data of the first starts at least 30 bytes behind it.
  for (std::size_t i = 1; i < by_place.size(); ++i) {
    const Entry& before = *by_place[i - 1];
    if (before.data_offset + before.compressed_size > by_place[i]->header_offset) {
      damaged("die Einträge " + before.name + " und " + by_place[i]->name + " überlappen sich");
    }
  }
}

const ZipArchive::Entry* ZipArchive::find(std::string_view name) const {
  const auto found = std::lower_bound(
      by_name_.begin(), by_name_.end(), name,
      [this](std::size_t index, std::string_view key) { return entries_[index].name < key; });
  // lower_bound gives the first name not less than the key, which may be a different one.
  if (found == by_name_.end() || entries_[*found].name != name) return nullptr;
  return &entries_[*found];
}

bool ZipArchive::has(std::string_view name) const {
  return find(name) != nullptr;
}

std::uint64_t ZipArchive::declared_size(std::string_view name) const {
  const Entry* entry = find(name);
  // An empty entry gives 0 as well, so only has() tells it from a missing one.
  return entry == nullptr ? 0 : entry->size;
}

// The views point into the archive's entries and must not outlive them.
std::vector<std::string_view> ZipArchive::names() const {
  std::vector<std::string_view> result;
  result.reserve(entries_.size());
  for (const Entry& entry : entries_) result.emplace_back(entry.name);
  return result;
}

std::optional<std::string> ZipArchive::read(std::string_view name, std::size_t limit) const {
  const Entry* entry = find(name);
  if (entry == nullptr) return std::nullopt;
  const auto too_large = [&] {
    error(this->name().describe() + " ist zu groß: " + entry->name + " ist entpackt größer als " +
          describe_size(limit));
  };
  // Refuses by the declared size, before anything is unpacked.
  if (entry->size > limit) too_large();
  std::string part;
  // The declared size is not trusted further than the ratio check would let a part grow.
  part.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
      {entry->size, MAX_PART_SIZE, entry->compressed_size * MAX_EXPANSION + RATIO_GRACE_SIZE})));
  stream(name, [&](std::string_view piece) {
    if (limit - part.size() < piece.size()) too_large();
    part.append(piece);
  });
  return part;
}

bool ZipArchive::stream(std::string_view name, const PieceConsumer& consume) const {
  const Entry* entry = find(name);
  if (entry == nullptr) return false;
  if (entry->size > MAX_PART_SIZE) {
    error(this->name().describe() + " ist zu groß: " + entry->name + " ist entpackt größer als " +
          describe_size(MAX_PART_SIZE));
  }
  // Adding the declared size refuses a part that would exceed the total before its first piece.
  // total_inflated_ itself grows only by what is really produced, and a part read twice counts
  // twice.
  if (total_inflated_ + entry->size > MAX_TOTAL_SIZE) total_too_large();
  if (entry->method == METHOD_STORED) {
    copy_stored_entry(*entry, consume);
  } else if (entry->size >= READ_AHEAD_SIZE) {
    inflate_ahead(*entry, consume);
  } else {
    inflate_entry(*entry, consume);
  }
  return true;
}

void ZipArchive::count_inflated(const Entry& entry, std::uint64_t inflated,
                                std::size_t count) const {
  // `inflated` is the entry's output so far including this piece, `count` the piece alone. Too
  // much output fails here at once; too little shows only at the end of the entry.
  if (inflated > entry.size) {
    damaged("die Größe von " + entry.name + " stimmt nicht mit dem Inhaltsverzeichnis überein");
  }
  total_inflated_ += count;
  if (total_inflated_ > MAX_TOTAL_SIZE) total_too_large();
}

void ZipArchive::total_too_large() const {
  error(name().describe() + " ist zu groß: entpackt mehr als " + describe_size(MAX_TOTAL_SIZE) +
        " insgesamt");
}

void ZipArchive::copy_stored_entry(const Entry& entry, const PieceConsumer& consume) const {
  const std::string_view data = bytes_.substr(entry.data_offset, entry.compressed_size);
  uLong crc = crc32(0, nullptr, 0);
  for (std::size_t at = 0; at < data.size(); at += PIECE_SIZE) {
    const std::string_view piece = data.substr(at, PIECE_SIZE);
    count_inflated(entry, at + piece.size(), piece.size());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    consume(piece);
  }
  // The checksum is known only after the last piece has been handed on, so a consumer must not
  // take its data as complete until stream() has returned.
  if (crc != entry.crc) damaged("die Prüfsumme von " + entry.name + " stimmt nicht");
}

// The pieces and, after the last one, whatever ended the inflating reach `consume` in the
// order inflate_entry would hand them on; when `consume` fails, the worker stops at its next
// piece. Without a thread to be had, the part is inflated here. The worker alone touches the
// archive's state (total_inflated_) until it is joined when `worker` goes out of scope, on
// every way out of this function; the queue carries nothing else between the threads.
void ZipArchive::inflate_ahead(const Entry& entry, const PieceConsumer& consume) const {
  // Declared before the worker, so it is destroyed after it: the thread is joined while the queue
  // it uses still exists.
  PieceQueue queue;
  const std::optional<WorkerThread> worker = WorkerThread::start([&] {
    try {
      inflate_entry(entry, [&](std::string_view piece) { queue.push(piece); });
      queue.close(nullptr);
    } catch (const PieceQueue::Abandoned&) {
      // The consumer has already failed and its own exception is under way, so there is nothing to
      // report.
      queue.close(nullptr);
    } catch (...) {
      queue.close(std::current_exception());
    }
  });
  if (!worker) {
    inflate_entry(entry, consume);
    return;
  }
  try {
    std::string piece;
    while (queue.take(piece)) consume(piece);
  } catch (...) {
    // Comes before the rethrow because unwinding joins the worker, which would otherwise go on
    // with the rest of the entry.
    queue.abandon();
    throw;
  }
}

void ZipArchive::inflate_entry(const Entry& entry, const PieceConsumer& consume) const {
  z_stream stream{};
  // Negative window bits select raw deflate data, as ZIP entries have no zlib header or trailer;
  // the checksum is therefore computed here.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  const std::unique_ptr<z_stream, InflateEnd> end_inflating(&stream);
  // zlib does not write through next_in.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes_.data() + entry.data_offset));
  // The size comes from a 32-bit field, so the whole input fits into avail_in and needs no
  // refilling.
  stream.avail_in = entry.compressed_size;
  std::string buffer(PIECE_SIZE, '\0');
  std::uint64_t inflated = 0;
  uLong crc = crc32(0, nullptr, 0);
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // The buffer is reused in each round, so the view given to `consume` is valid only during that
    // call.
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    // The output buffer is empty again before each call, so a lack of progress means that the
    // input ran out before the end of the deflate stream.
    if (status == Z_BUF_ERROR) damaged("die Daten von " + entry.name + " brechen ab");
    if (status != Z_OK && status != Z_STREAM_END) {
      damaged("die gepackten Daten von " + entry.name + " sind fehlerhaft");
    }
    const std::size_t produced = buffer.size() - stream.avail_out;
    inflated += produced;
    count_inflated(entry, inflated, produced);
    const std::uint64_t consumed = entry.compressed_size - stream.avail_in;
    // Compares with the input used so far rather than the entry's whole packed size, so a part
    // that expands too far stops on the way, before this piece is handed on. Output up to
    // RATIO_GRACE_SIZE is exempt.
    if (inflated > RATIO_GRACE_SIZE && consumed * MAX_EXPANSION < inflated) {
      error(name().describe() + " wird nicht entpackt: " + entry.name + " wäre entpackt mehr als " +
            std::to_string(MAX_EXPANSION) + "-mal so groß wie gepackt (Schutz vor ZIP-Bomben)");
    }
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(produced));
    // The round that reaches the end of the stream may produce nothing, as with an empty entry;
    // consumers get no empty pieces.
    if (produced > 0) consume(std::string_view(buffer.data(), produced));
  }
  if (stream.avail_in != 0) {
    damaged("die gepackten Daten von " + entry.name + " enden vor ihrer angegebenen Länge");
  }
  // Only too little output can get here, since count_inflated has refused any excess.
  if (inflated != entry.size) {
    damaged("die Größe von " + entry.name + " stimmt nicht mit dem Inhaltsverzeichnis überein");
  }
  if (crc != entry.crc) damaged("die Prüfsumme von " + entry.name + " stimmt nicht");
}

}  // namespace lastschrift
