// Tests of the ZIP reader: parts read back from built and real packages, each refusal's
// line, and the limits against ZIP bombs.
#include "tables/zip_archive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testing/failure_of.h"
#include "testing/zip_builder.h"

namespace lastschrift {
namespace {

// Every refusal line names the archive by this text, as handed to the constructor. The archive
// itself is read from memory, so no file of that name is opened.
const std::string FILE_NAME = "mitglieder.xlsx";
const std::string DAMAGED = "Tabelle mitglieder.xlsx ist beschädigt oder unvollständig: ";

// Every part of the archive, streamed, in the directory's order.
std::vector<std::string> stream_all(const ZipArchive& archive) {
  std::vector<std::string> parts;
  for (std::string_view name : archive.names()) {
    std::string part;
    // The checks run inside the consumer, so they hold for each piece: none is empty, none is
    // above PIECE_SIZE. A part without content must therefore come back as an empty string without
    // the consumer being called.
    EXPECT_TRUE(archive.stream(name, [&](std::string_view piece) {
      EXPECT_FALSE(piece.empty());
      EXPECT_LE(piece.size(), ZipArchive::PIECE_SIZE);
      part.append(piece);
    }));
    // A part is stored even if stream() failed an expectation, so the result keeps one element per
    // name and can be compared by position with the directory.
    parts.push_back(part);
  }
  return parts;
}

// A text that deflate shrinks only a little, as a sheet of many different values.
std::string varied_text(std::size_t size) {
  std::string text;
  // The fixed seed gives the same text in every run, so sizes and checksums derived from it are
  // repeatable. With 26 letters spread evenly a character carries under 5 bits, so deflate saves
  // less than half and the text stays far from the 100-fold expansion limit.
  std::uint32_t state = 12345;
  while (text.size() < size) {
    // The product wraps around at 32 bits, which is defined for unsigned values. The letter is
    // taken from bit 16 upwards because the low bits of such a generator repeat after short
    // periods.
    state = state * 1103515245 + 12345;
    text += static_cast<char>('a' + (state >> 16) % 26);
  }
  return text;
}

TEST(ZipArchiveTest, ReadsStoredAndDeflatedPartsWithAndWithoutDescriptors) {
  // 300,000 bytes are more than four pieces of 65,536, so the part must arrive in at least five,
  // yet they stay below READ_AHEAD_SIZE, so no worker thread is involved here.
  const std::string large = varied_text(300'000);
  // The archive mixes both methods, entries with and without a data descriptor, a part without
  // content and a directory name. Its comment stands after the end record, so a search from the
  // end of the file meets the false signature first and must go on to the real one.
  const std::string bytes =
      ZipBuilder()
          .add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false)
          .add(ZipEntry{.name = "content.xml", .content = "<a>Müller</a>", .data_descriptor = true})
          .add(ZipEntry{.name = "xl/large.xml", .content = large, .data_descriptor = true})
          .add(ZipEntry{.name = "stored.bin", .content = large, .deflate = false})
          .add("empty", "")
          .add("dir/", "", false)
          .comment("PK\x05\x06 a comment that holds an end record's signature")
          .build();
  // The archive only views the bytes, so they are kept in a named string that outlives it;
  // building them inside this call would leave the view dangling.
  const ZipArchive archive(bytes, FILE_NAME);
  EXPECT_EQ(archive.names(),
            (std::vector<std::string_view>{"mimetype", "content.xml", "xl/large.xml", "stored.bin",
                                           "empty", "dir/"}));
  EXPECT_EQ(stream_all(archive),
            (std::vector<std::string>{"application/vnd.oasis.opendocument.spreadsheet",
                                      "<a>Müller</a>", large, large, "", ""}));
  EXPECT_EQ(archive.read("content.xml", 100), "<a>Müller</a>");
  // A limit equal to the part's size is enough: the limit is the largest size allowed, not the
  // first one refused.
  EXPECT_EQ(archive.read("xl/large.xml", large.size()), large);
}

// A part of READ_AHEAD_SIZE or more is inflated on a worker thread; what reaches the
// consumer, and in which order, is the same as for any other part.
TEST(ZipArchiveTest, StreamsALargePartFromTheWorkerAsAnyOther) {
  // 3 MiB make at least 48 pieces, many more than a worker that runs a few pieces ahead can hold,
  // so it has to wait for the consumer.
  const std::string large = varied_text(3 * ZipArchive::READ_AHEAD_SIZE);
  const ZipEntry entry{.name = "big.xml", .content = large, .data_descriptor = true};
  const std::string good = ZipBuilder().add(entry).build();
  const ZipArchive archive(good, FILE_NAME);
  EXPECT_EQ(stream_all(archive), std::vector<std::string>{large});

  // The consumer's failure reaches the caller, and the worker stops: the next stream runs.
  std::size_t pieces = 0;
  // The third call throws, and the count of exactly 3 afterwards shows that no piece already
  // inflated is delivered after the consumer has failed.
  EXPECT_EQ(failure_of([&] {
              archive.stream("big.xml", [&](std::string_view) {
                if (++pieces == 3) error("Abbruch beim dritten Stück");
              });
            }),
            "Abbruch beim dritten Stück");
  EXPECT_EQ(pieces, 3u);
  EXPECT_EQ(stream_all(archive), std::vector<std::string>{large});

  // A fault found by inflating comes after every piece before it, also when the consumer is
  // slower than the worker and pieces wait for it.
  ZipEntry wrong_crc = entry;
  // Both faults can only be known at the end of the data: the checksum needs every byte, and a
  // declared size one byte too large is missed only when the stream ends. A size declared too
  // small could be noticed earlier, and the comparison with the whole text below would not fit.
  wrong_crc.crc = 1;
  ZipEntry wrong_size = entry;
  wrong_size.size = static_cast<std::uint32_t>(large.size() + 1);
  const struct {
    ZipEntry entry;
    std::string message;
  } faults[] = {
      {wrong_crc, DAMAGED + "die Prüfsumme von big.xml stimmt nicht"},
      {wrong_size, DAMAGED + "die Größe von big.xml stimmt nicht mit dem Inhaltsverzeichnis "
                             "überein"},
  };
  for (const auto& fault : faults) {
    const std::string bytes = ZipBuilder().add(fault.entry).build();
    const ZipArchive damaged(bytes, FILE_NAME);
    std::string handed_on;
    EXPECT_EQ(failure_of([&] {
                damaged.stream("big.xml", [&](std::string_view piece) {
                  // The pause lets the worker get ahead, so that the fault is found while earlier
                  // pieces still wait to be handed on.
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  handed_on.append(piece);
                });
              }),
              fault.message);
    // The consumer has seen the whole text although the stream fails. Code that uses stream() must
    // therefore not treat the pieces as verified until the call has returned.
    EXPECT_EQ(handed_on, large) << fault.message;
  }
}

// The near misses differ from the entry in case, a leading slash, a missing last letter and the
// kind of slash; the empty name is tried too. An unknown name is no failure: read() gives no value
// and stream() returns false without calling its consumer.
TEST(ZipArchiveTest, ComparesNamesExactly) {
  const std::string bytes = ZipBuilder().add("xl/workbook.xml", "<w/>").build();
  const ZipArchive archive(bytes, FILE_NAME);
  EXPECT_TRUE(archive.has("xl/workbook.xml"));
  for (std::string_view other :
       {"XL/workbook.xml", "/xl/workbook.xml", "xl/workbook.xm", "xl\\workbook.xml", ""}) {
    EXPECT_FALSE(archive.has(other)) << other;
    EXPECT_EQ(archive.read(other, 100), std::nullopt) << other;
    EXPECT_FALSE(archive.stream(other, [](std::string_view) { ADD_FAILURE(); })) << other;
  }
}

TEST(ZipArchiveTest, OpensAnEmptyArchive) {
  const std::string bytes = ZipBuilder().build();
  EXPECT_TRUE(looks_like_zip(bytes));
  EXPECT_TRUE(ZipArchive(bytes, FILE_NAME).names().empty());
}

TEST(ZipArchiveTest, RecognisesZipFilesByTheirFirstBytes) {
  const std::string empty_archive = ZipBuilder().build();
  // An archive without entries is recognised only if its end record is the whole input, so one
  // byte more turns the answer to false. Inputs shorter than a four-byte signature must give false
  // as well.
  const struct {
    std::string bytes;
    bool zip;
  } cases[] = {
      {ZipBuilder().add("a", "b").build(), true},
      {empty_archive, true},
      {empty_archive + "x", false},
      {"", false},
      {"PK", false},
      {"PK\x03", false},
      {"Name\tIBAN\n", false},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", false},  // an OLE compound file: .xls
  };
  for (const auto& test : cases) EXPECT_EQ(looks_like_zip(test.bytes), test.zip) << test.bytes;
}

TEST(ZipArchiveTest, ReadsAPackageThatLibreOfficeWrote) {
  std::ifstream in(LASTSCHRIFT_SOURCE_DIR "/src/tables/testdata/libreoffice.ods", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // A file that can't be opened reads as an empty string, so the test stops here with a clear
  // cause instead of failing on the archive's refusal.
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(looks_like_zip(bytes));
  const ZipArchive archive(bytes, "libreoffice.ods");
  const std::vector<std::string_view> names = archive.names();
  EXPECT_EQ(names.size(), 15u);
  EXPECT_EQ(names.front(), "mimetype");
  EXPECT_EQ(names.back(), "META-INF/manifest.xml");
  // Every part inflates to the size and CRC-32 that LibreOffice wrote into the directory.
  const std::vector<std::string> parts = stream_all(archive);
  EXPECT_EQ(parts.front(), "application/vnd.oasis.opendocument.spreadsheet");
  const std::optional<std::string> content = archive.read("content.xml", 1 << 20);
  // The optional is dereferenced in the next lines, so the test must end here if the part is
  // absent.
  ASSERT_TRUE(content);
  EXPECT_EQ(content->size(), 4764u);
  EXPECT_NE(content->find("Müller, Jürgen"), std::string::npos);
  EXPECT_NE(content->find("Öztürk, Ayşe"), std::string::npos);
  // A PNG file starts with a byte outside ASCII, followed by these three letters, hence the offset
  // of 1.
  EXPECT_EQ(archive.read("Thumbnails/thumbnail.png", 1 << 20)->substr(1, 3), "PNG");
}

// A built archive changed afterwards.
std::string changed(std::string bytes, const std::function<void(std::string&)>& change) {
  // The bytes were taken by value, so the caller's archive stays intact and each case starts again
  // from the same undamaged one.
  change(bytes);
  return bytes;
}

std::size_t end_record(const std::string& bytes) {
  // This holds only for an archive without a comment, where the end record is the last thing in
  // the file.
  return bytes.size() - END_RECORD_SIZE;
}

// One refusal: a label printed when the case fails, the archive's bytes, and the complete line
// expected, compared word for word.
struct RefusalCase {
  std::string what;
  std::string bytes;
  std::string expected;
};

TEST(ZipArchiveTest, RefusesDamagedAndUnsupportedArchivesWithOneLine) {
  const std::string two =
      ZipBuilder()
          .add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false)
          .add(ZipEntry{
              .name = "content.xml", .content = varied_text(2000), .data_descriptor = true})
          .build();
  const std::string content = "<sheetData/>";
  // Builds an archive with a single entry that deviates only in the fields a case sets. The usual
  // content is filled in unless the case brings its own compressed bytes.
  const auto one = [&](ZipEntry entry) {
    entry.name = "xl/worksheets/sheet1.xml";
    if (!entry.compressed) entry.content = content;
    return ZipBuilder().add(std::move(entry)).build();
  };
  ZipBuilder many;
  // The loop includes 1000, so it adds 1001 entries, one above MAX_ENTRIES.
  for (int i = 0; i <= 1000; ++i) many.add("part" + std::to_string(i), "", false);
  ZipBuilder duplicate;
  duplicate.add("xl/workbook.xml", "<a/>").add("xl/workbook.xml", "<b/>");
  // The true compressed size of the content. Two cases below declare 2 bytes fewer and 4 bytes
  // more than this, so that the data breaks off or ends too early.
  const std::string deflated_size = std::to_string(deflate_raw(content).size());

  // Most offsets are counted back from the end of the file. For the directory entry's signature,
  // 22 bytes of end record, 46 of the entry's fixed part and 11 of the name content.xml lead to
  // the first byte of the last entry.
  const RefusalCase cases[] = {
      {"empty file", "", DAMAGED + "das Inhaltsverzeichnis am Ende der Datei fehlt"},
      {"end cut off", two.substr(0, two.size() - 5),
       DAMAGED + "das Inhaltsverzeichnis am Ende der Datei fehlt"},
      {"cut in the middle", two.substr(0, 60) + two.substr(two.size() - 150),
       DAMAGED + "das Inhaltsverzeichnis liegt außerhalb der Datei"},
      {"bytes before the first entry", "junk" + two,
       DAMAGED + "das Inhaltsverzeichnis ist beschädigt"},
      {"comment longer than the rest",
       changed(two, [](std::string& b) { put_le(b, end_record(b) + 20, 5, 2); }),
       DAMAGED + "das Inhaltsverzeichnis am Ende der Datei fehlt"},
      {"directory entry signature",
       changed(two, [](std::string& b) { b[b.size() - 22 - 46 - 11] = 'X'; }),
       DAMAGED + "das Inhaltsverzeichnis ist beschädigt"},
      {"more entries counted than written",
       changed(two,
               [](std::string& b) {
                 // Both counts are raised to 3, so they still agree with each other, and the
                 // reader has to notice that only two entries are there.
                 put_le(b, end_record(b) + END_ENTRIES, 3, 2);
                 put_le(b, end_record(b) + END_ENTRIES_ON_DISK, 3, 2);
               }),
       DAMAGED + "das Inhaltsverzeichnis ist beschädigt"},
      {"directory offset inside an entry's data",
       changed(two,
               [](std::string& b) {
                 // The two entries take 46 + 8 and 46 + 11 bytes, 111 together, so a start 120
                 // bytes before the end record lies ahead of the first one. With the size set to
                 // 120 as well, offset and size still meet the end record, and only the missing
                 // signature gives the fault away.
                 put_le(b, end_record(b) + END_DIRECTORY_OFFSET,
                        static_cast<std::uint32_t>(end_record(b) - 120), 4);
                 put_le(b, end_record(b) + END_DIRECTORY_SIZE, 120, 4);
               }),
       DAMAGED + "das Inhaltsverzeichnis ist beschädigt"},
      {"ZIP64",
       changed(
           two,
           [](std::string& b) { put_le(b, end_record(b) + END_DIRECTORY_OFFSET, 0xFFFFFFFF, 4); }),
       "Tabelle mitglieder.xlsx ist ein ZIP64-Archiv; dieses Format wird nicht unterstützt"},
      {"entry sizes of ZIP64", one({.size = 0xFFFFFFFF}),
       "Tabelle mitglieder.xlsx ist ein ZIP64-Archiv; dieses Format wird nicht unterstützt"},
      {"split archive",
       changed(two, [](std::string& b) { put_le(b, end_record(b) + END_DISK, 1, 2); }),
       "Tabelle mitglieder.xlsx ist ein auf mehrere Dateien verteiltes ZIP-Archiv; das wird "
       "nicht unterstützt"},
      {"too many entries", many.build(),
       "Tabelle mitglieder.xlsx hat mehr als 1000 Einträge (Grenze für Tabellendateien)"},
      {"duplicate names", duplicate.build(),
       DAMAGED + "der Eintrag xl/workbook.xml steht mehrmals darin"},
      {"encrypted", one({.flags = 1}),
       "Tabelle mitglieder.xlsx ist verschlüsselt (Eintrag xl/worksheets/sheet1.xml); bitte "
       "ohne Kennwort speichern"},
      {"bzip2", one({.method = 12}),
       "Tabelle mitglieder.xlsx ist mit einem nicht unterstützten Verfahren gepackt (Verfahren "
       "12, Eintrag xl/worksheets/sheet1.xml)"},
      {"stored with two sizes", one({.deflate = false, .size = 5}),
       DAMAGED + "die Größenangaben von xl/worksheets/sheet1.xml widersprechen sich"},
      {"local name differs", one({.local_name = "xl/worksheets/sheet2.xml"}),
       DAMAGED + "der Eintrag xl/worksheets/sheet1.xml trägt an seiner Stelle einen anderen "
                 "Namen"},
      {"local signature", changed(two, [](std::string& b) { b[0] = 'X'; }),
       DAMAGED + "der Eintrag mimetype fehlt an der angegebenen Stelle"},
      {"data past the directory", one({.compressed_size = 4000}),
       DAMAGED + "der Eintrag xl/worksheets/sheet1.xml reicht über seinen Platz hinaus"},
      {"overlapping entries",
       ZipBuilder()
           .add(ZipEntry{.name = "a.xml", .content = "<a/>", .compressed_size = 20})
           .add("b.xml", "<b/>")
           .build(),
       DAMAGED + "die Einträge a.xml und b.xml überlappen sich"},
      {"wrong CRC", one({.data_descriptor = true, .crc = 0x12345678}),
       DAMAGED + "die Prüfsumme von xl/worksheets/sheet1.xml stimmt nicht"},
      {"wrong CRC of a stored part", one({.deflate = false, .crc = 1}),
       DAMAGED + "die Prüfsumme von xl/worksheets/sheet1.xml stimmt nicht"},
      {"declared size too small", one({.size = 3}),
       DAMAGED + "die Größe von xl/worksheets/sheet1.xml stimmt nicht mit dem "
                 "Inhaltsverzeichnis überein"},
      {"declared size too large", one({.data_descriptor = true, .size = 1000}),
       DAMAGED + "die Größe von xl/worksheets/sheet1.xml stimmt nicht mit dem "
                 "Inhaltsverzeichnis überein"},
      {"compressed data cut short",
       one({.data_descriptor = true,
            .compressed_size = static_cast<std::uint32_t>(std::stoul(deflated_size) - 2)}),
       DAMAGED + "die Daten von xl/worksheets/sheet1.xml brechen ab"},
      {"compressed size too large",
       one({.data_descriptor = true,
            .compressed_size = static_cast<std::uint32_t>(std::stoul(deflated_size) + 4)}),
       DAMAGED + "die gepackten Daten von xl/worksheets/sheet1.xml enden vor ihrer angegebenen "
                 "Länge"},
      {"not deflate data", one({.compressed = std::string(20, '\xFF'), .crc = 0, .size = 100}),
       DAMAGED + "die gepackten Daten von xl/worksheets/sheet1.xml sind fehlerhaft"},
      {"part beyond its limit", one({.compressed = "", .crc = 0, .size = (256u << 20) + 1}),
       "Tabelle mitglieder.xlsx ist zu groß: xl/worksheets/sheet1.xml ist entpackt größer als "
       "256 MiB"},
  };
  for (const RefusalCase& test : cases) {
    // Opening and streaming both happen inside the lambda, because some faults end the run in the
    // constructor while others, such as a wrong checksum, show only when the part is inflated.
    EXPECT_EQ(failure_of([&] { stream_all(ZipArchive(test.bytes, FILE_NAME)); }), test.expected)
        << test.what;
  }
}

TEST(ZipArchiveTest, ReadRefusesAPartAboveTheCallersLimit) {
  const std::string text = varied_text(200'000);
  // The caller's limit is 102,400 bytes. A true declaration of 200,000 is above it and is refused
  // as too large; a false one of 1000 passes that comparison, and the real data then contradicts
  // the declared size.
  for (bool declared_truly : {true, false}) {
    ZipEntry entry{.name = "xl/sharedStrings.xml", .content = text, .data_descriptor = true};
    // A declared size within the limit does not let more through.
    if (!declared_truly) entry.size = 1000;
    const std::string bytes = ZipBuilder().add(entry).build();
    const ZipArchive archive(bytes, FILE_NAME);
    EXPECT_EQ(failure_of([&] { archive.read("xl/sharedStrings.xml", 100 << 10); }),
              declared_truly ? "Tabelle mitglieder.xlsx ist zu groß: xl/sharedStrings.xml ist "
                               "entpackt größer als 100 KiB"
                             : DAMAGED +
                                   "die Größe von xl/sharedStrings.xml stimmt nicht mit dem "
                                   "Inhaltsverzeichnis überein");
    // Only the truly declared part can be read at all. That it succeeds on the same archive shows
    // that the earlier refusal leaves the archive usable.
    if (declared_truly) {
      EXPECT_EQ(archive.read("xl/sharedStrings.xml", text.size()), text);
    }
  }
}

// 100 MiB of zeros, deflated without ever holding them whole.
ZipEntry zero_bomb(std::string name) {
  const std::string zeros(1 << 20, '\0');
  constexpr int MEBIBYTES = 100;
  z_stream stream{};
  // Negative window bits make zlib write raw deflate data without its own header and trailer,
  // which is the form a ZIP entry holds.
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string compressed;
  std::string buffer(1 << 16, '\0');
  uLong crc = crc32(0, nullptr, 0);
  for (int i = 0; i < MEBIBYTES; ++i) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    int status;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = static_cast<uInt>(buffer.size());
      status = deflate(&stream, i + 1 == MEBIBYTES ? Z_FINISH : Z_NO_FLUSH);
      // A full output buffer means that deflate may have more to give, so the loop goes on with
      // the same input. After the last block it must also continue until the stream reports its
      // end, or the data would be cut short.
      compressed.append(buffer.data(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (i + 1 == MEBIBYTES && status != Z_STREAM_END));
  }
  deflateEnd(&stream);
  // Checksum and size are the true ones, and 100 MiB is below MAX_PART_SIZE, so neither a
  // contradiction nor the part limit can refuse this entry before the ratio does.
  return ZipEntry{.name = std::move(name),
                  .compressed = compressed,
                  .crc = static_cast<std::uint32_t>(crc),
                  .size = std::uint32_t{MEBIBYTES} << 20};
}

TEST(ZipArchiveTest, RefusesAZipBombEarlyByItsRatio) {
  const std::string bytes = ZipBuilder().add(zero_bomb("xl/worksheets/sheet1.xml")).build();
  // Below 1,000,000 bytes for 104,857,600 inflated ones means an expansion of more than 104, which
  // makes sure that the entry really exceeds MAX_EXPANSION.
  EXPECT_LT(bytes.size(), 1'000'000u);
  const ZipArchive archive(bytes, FILE_NAME);
  std::size_t handed_on = 0;
  EXPECT_EQ(failure_of([&] {
              archive.stream("xl/worksheets/sheet1.xml",
                             [&](std::string_view piece) { handed_on += piece.size(); });
            }),
            "Tabelle mitglieder.xlsx wird nicht entpackt: xl/worksheets/sheet1.xml wäre entpackt "
            "mehr als 100-mal so groß wie gepackt (Schutz vor ZIP-Bomben)");
  // The ratio is checked before a piece is handed on. With full pieces the first brings the count
  // to 65,536, within the grace size of 102,400; the second would make it 131,072 and is refused.
  EXPECT_LE(handed_on, ZipArchive::RATIO_GRACE_SIZE);
}

TEST(ZipArchiveTest, KeepsToTheLimitOnTheWholeArchive) {
  // Stored, so nothing but the total limit stops it: 33 reads of 32 MiB are above 1 GiB.
  const std::string part(32 << 20, 'x');
  const std::string bytes = ZipBuilder().add("big.xml", part, false).build();
  // One archive serves all the reads, because the total is counted per archive and a new one would
  // start again from zero.
  const ZipArchive archive(bytes, FILE_NAME);
  std::uint64_t read = 0;
  const std::string failure = failure_of([&] {
    for (int i = 0; i < 40; ++i) {
      archive.stream("big.xml", [&](std::string_view piece) { read += piece.size(); });
    }
  });
  EXPECT_EQ(failure, "Tabelle mitglieder.xlsx ist zu groß: entpackt mehr als 1 GiB insgesamt");
  // 32 reads of 32 MiB fill 1 GiB exactly and are allowed; the next read fails before its first
  // piece is delivered. The loop's 40 rounds leave room to see a limit that acts too late.
  EXPECT_EQ(read, ZipArchive::MAX_TOTAL_SIZE);
}

}  // namespace
}  // namespace lastschrift
