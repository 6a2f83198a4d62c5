// Tests of the INI reader: line classification, continuation lines, malformed files and
// percent expansion.
#include "config/ini_file.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "testing/failure_of.h"

namespace lastschrift {
namespace {

using namespace std::string_literals;

// Appends the piece in a loop, so zero times gives an empty string. The count is in pieces, not
// bytes: the two bytes of "ä" repeated 250 times make 250 characters but 500 bytes.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// One input and the value that get must return for it. The views point at string literals, which
// outlive the table; a view made from a literal ends at its first NUL, so input with NUL bytes
// cannot be written here.
struct ValueCase {
  std::string_view what;
  std::string_view text;
  std::string_view section;
  std::string_view key;
  // nullopt expects the key to be absent, while an empty string expects a key that is present with
  // nothing after its separator.
  std::optional<std::string_view> expected;
};

TEST(IniFileParse, ReadsTheDialect) {
  // Blank lines inside a continued value are kept as empty lines, and those after its last text
  // are dropped: "one", "two", two blank lines, "three", two blank lines gives
  // "one\ntwo\n\n\nthree". Depth is compared with the indentation of the key line, in characters:
  // U+3000 has three bytes but counts as one, so a line indented by two spaces is deeper and
  // continues the key.
  const ValueCase cases[] = {
      {"comment lines with # and ;", "# a\n; b\n[S]\n  # x = 1\n\t; y = 2\na = 1", "S", "# x",
       std::nullopt},
      {"# and ; inside a value belong to it", "[S]\na = 1 # kein Kommentar ; auch nicht", "S", "a",
       "1 # kein Kommentar ; auch nicht"},
      {"key in mixed case found in upper case", "[S]\nCreditor_Iban = X", "S", "CREDITOR_IBAN",
       "X"},
      {"key in upper case found in lower case", "[S]\nCREDITOR_IBAN = X", "S", "creditor_iban",
       "X"},
      {"colon as separator", "[S]\na: 1", "S", "a", "1"},
      {"first of = and : separates", "[S]\nb = x: y = z", "S", "b", "x: y = z"},
      {"colon before equals", "[S]\nc:d=e", "S", "c", "d=e"},
      {"empty value", "[S]\na =", "S", "a", ""},
      {"white space only value", "[S]\na :  \t ", "S", "a", ""},
      {"quotes are part of the value", "[S]\na = \"x y\"", "S", "a", "\"x y\""},
      {"spaces inside a key", "[S]\nmy  Key = v", "S", "MY  KEY", "v"},
      {"only ASCII letters are case-folded", "[S]\n\xC3\x84rger = 1", "S", "\xC3\xA4rger",
       std::nullopt},
      {"absent key", "[S]\na = 1", "S", "b", std::nullopt},
      {"absent section", "[S]\na = 1", "T", "a", std::nullopt},
      {"section names are exact", "[s]\na = 1", "S", "a", std::nullopt},
      {"name runs to the last ]", "[S] x ]\na = 1", "S] x ", "a", "1"},
      {"text after the last ] is ignored", "  [S] Rest\na = 1", "S", "a", "1"},
      {"spaces inside brackets are part of the name", "[ S ]\na = 1", " S ", "a", "1"},
      {"DEFAULT visible in a section", "[DEFAULT]\na = d\n[S]\nb = s", "S", "a", "d"},
      {"section overrides DEFAULT", "[DEFAULT]\nb = d\n[S]\nB = s", "S", "b", "s"},
      {"DEFAULT after the section", "[S]\n[DEFAULT]\na = d", "S", "a", "d"},
      {"DEFAULT twice", "[DEFAULT]\na = 1\n[S]\n[DEFAULT]\nb = 2", "S", "b", "2"},
      {"DEFAULT values for any section", "[DEFAULT]\na = d\n[T]\n[S]", "T", "a", "d"},
      {"continuation with empty lines inside and at the end",
       "[S]\na = one\n  two\n\n \t \n    three\n\n\nb = x", "S", "a", "one\ntwo\n\n\nthree"},
      {"continuation after an empty value", "[S]\na =\n  x", "S", "a", "\nx"},
      {"continuation takes any content", "[S]\na = 1\n  [T]\n  # c\n  b = 2\n  ohne Trenner", "S",
       "a", "1\n[T]\n# c\nb = 2\nohne Trenner"},
      {"continued text is no key", "[S]\na = 1\n  b = 2", "S", "b", std::nullopt},
      {"comment at the key's depth leaves the value open", "[S]\na = 1\n# c\n  2", "S", "a",
       "1\n2"},
      {"same depth starts a new key", "[S]\n  a = 1\n  b = 2", "S", "a", "1"},
      {"shallower line starts a new key", "[S]\n    a = 1\n  b = 2", "S", "b", "2"},
      {"first key after a header continues nothing", "[S]\na = 1\n[T]\n  b = 2", "S", "a", "1"},
      {"indented first key after a header", "[S]\na = 1\n[T]\n  b = 2", "T", "b", "2"},
      {"depth in characters: U+3000 is one",
       "[S]\n\xE3\x80\x80"
       "a = 1\n  x",
       "S", "a", "1\nx"},
      {"depth in characters: U+00A0 is one",
       "[S]\n a = 1\n\xC2\xA0"
       "b = 2",
       "S", "b", "2"},
      {"Unicode white space trimmed around key and value",
       "[S]\n\xC2\xA0"
       "a\xE3\x80\x80=\xE2\x80\x83x y\xC2\xA0\xE3\x80\x80\xC2\x85\xE2\x80\xA8\v\f",
       "S", "a", "x y"},
      {"continuation lines trimmed of Unicode white space",
       "[S]\na = 1\n\xE3\x80\x80 2\xE2\x80\xAF", "S", "a", "1\n2"},
      {"non-space characters at the end are kept",
       "[S]\na = Gr\xC3\xB6\xC3\x9F"
       "e",
       "S", "a",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
      {"zero width space is no white space", "[S]\na = x\xE2\x80\x8B", "S", "a", "x\xE2\x80\x8B"},
      {"CR LF line ends", "[S]\r\na = 1\r\n  2\r\n\r\nb = 3\r\n", "S", "a", "1\n2"},
      {"CR line ends", "[S]\ra = 1\r  2\rb = 3", "S", "b", "3"},
      {"mixed line ends", "[S]\ra = 1\r\n  2\n  3", "S", "a", "1\n2\n3"},
  };
  for (const ValueCase& c : cases) {
    // Each row is parsed into a fresh object, so no section or DEFAULT value carries over from the
    // row before.
    const IniFile file = IniFile::parse(c.text, "config.ini");
    // The comparison covers both the presence of the value and its text. EXPECT_EQ lets the loop
    // go on after a mismatch, and the row's description tells which input failed.
    EXPECT_EQ(file.get(c.section, c.key), c.expected) << c.what;
  }
}

TEST(IniFileParse, KnowsWhichSectionsExist) {
  // The blank after "[S]" is not part of the name, and "[]" is a valid header that creates a
  // section whose name is empty.
  const IniFile file = IniFile::parse("# x\n[DEFAULT]\n[sepa]\n[S] \n[]\n", "config.ini");
  EXPECT_TRUE(file.has_section("S"));
  EXPECT_TRUE(file.has_section("sepa"));
  EXPECT_TRUE(file.has_section(""));
  EXPECT_FALSE(file.has_section("SEPA"));
  EXPECT_FALSE(file.has_section("DEFAULT"));
  // Empty text parses without failing and creates no section, so the empty name is found only when
  // a "[]" header was read.
  EXPECT_FALSE(IniFile::parse("", "config.ini").has_section(""));
  // Holding a key does not turn DEFAULT into a section; its values are reachable only through get
  // on some section.
  EXPECT_FALSE(IniFile::parse("[DEFAULT]\na = 1", "config.ini").has_section("DEFAULT"));
}

// The text and message are owned strings, unlike the views in ValueCase: several rows build them
// by concatenation, and a view of such a temporary would dangle once the table is built. Owned
// strings can also hold NUL bytes.
struct MalformedCase {
  std::string_view what;
  std::string text;
  std::string message;
};

TEST(IniFileParse, RejectsMalformedFiles) {
  // A two-byte letter shows in which unit long lines are cut. The limit of 200 characters is 400
  // bytes here, so a cut counted in bytes would show only 100 letters.
  const std::string long_line = repeated("\xC3\xA4", 250);
  const std::string line_200 = repeated("\xC3\xA4", 200);
  const MalformedCase cases[] = {
      {"key before the first section", "a = 1\n[S]",
       "config.ini, Zeile 1: Zeile vor der ersten Sektion: a = 1"},
      {"indented text before the first section", "# ok\n\n  Text\n[S]",
       "config.ini, Zeile 3: Zeile vor der ersten Sektion:   Text"},
      {"unclosed header before the first section", "[S",
       "config.ini, Zeile 1: Zeile vor der ersten Sektion: [S"},
      {"text without separator", "[S]\nnur Text", "config.ini, Zeile 2: ungültige Zeile: nur Text"},
      {"unclosed header in a section", "[S]\n[T", "config.ini, Zeile 2: ungültige Zeile: [T"},
      {"deeper text right after a header", "[S]\n  x", "config.ini, Zeile 2: ungültige Zeile:   x"},
      {"shallower text after a key", "[S]\n  a = 1\n b",
       "config.ini, Zeile 3: ungültige Zeile:  b"},
      {"empty key with =", "[S]\n = 1", "config.ini, Zeile 2: leerer Schlüssel:  = 1"},
      {"empty key with :", "[S]\n:x", "config.ini, Zeile 2: leerer Schlüssel: :x"},
      {"key of Unicode white space only", "[S]\n\xC2\xA0= 1",
       "config.ini, Zeile 2: leerer Schlüssel: \xC2\xA0= 1"},
      {"section twice", "[S]\na = 1\n[S]", "config.ini, Zeile 3: Sektion [S] kommt doppelt vor"},
      {"section twice, apart", "[S]\n[T]\n[S]\n",
       "config.ini, Zeile 3: Sektion [S] kommt doppelt vor"},
      {"key twice in any case", "[S]\na = 1\nA : 2",
       "config.ini, Zeile 3: Schlüssel A kommt in Sektion [S] doppelt vor"},
      {"key twice across DEFAULT sections", "[DEFAULT]\nx = 1\n[S]\n[DEFAULT]\nX = 2",
       "config.ini, Zeile 5: Schlüssel X kommt in Sektion [DEFAULT] doppelt vor"},
      {"line numbers with CR LF", "[S]\r\n\r\nbad\r\n",
       "config.ini, Zeile 3: ungültige Zeile: bad"},
      {"line numbers with CR", "[S]\rok = 1\rbad", "config.ini, Zeile 3: ungültige Zeile: bad"},
      {"long line cut to 200 characters", "[S]\n" + long_line,
       "config.ini, Zeile 2: ungültige Zeile: " + line_200 + "…"},
      {"line of 200 characters shown whole", "[S]\n" + line_200,
       "config.ini, Zeile 2: ungültige Zeile: " + line_200},
  };
  for (const MalformedCase& c : cases) {
    // The whole message is compared, so changing its wording, line number or quoted text in the
    // parser means changing the rows here as well.
    EXPECT_EQ(failure_of([&] { IniFile::parse(c.text, "config.ini"); }), c.message) << c.what;
  }
}

// A file that is not UTF-8 text: the line, what the file probably is, and how to save it.
TEST(IniFileParse, RejectsAFileThatIsNotUtf8Text) {
  const std::string resave = "; bitte im Editor mit Codierung „UTF-8“ speichern";
  const std::string not_utf8 = "kein gültiges UTF-8";
  // Builds the message for a file taken to be Windows-1252. The caller passes the first offending
  // byte as hex text and the character it stands for in that encoding, for example "0xE4" and "ä".
  const auto ansi = [&](const char* byte, const char* letter) {
    return not_utf8 + ": die Datei ist wohl Windows-1252 („ANSI“), Byte " + byte + " ist dort „" +
           letter + "“" + resave;
  };
  const std::string utf16 = not_utf8 + ": die Datei ist UTF-16" + resave;
  // The Windows-1252 guess is expected when the first invalid byte is a letter or the euro sign
  // there and no valid multi-byte character came before it. After a correct "ä" the same byte 0xE4
  // gets only the general message, as do 0xA9 and 0xD7, which are no letters. Texts with NUL bytes
  // need an explicit length or the s suffix, because construction from a plain literal stops at
  // the first NUL.
  const MalformedCase cases[] = {
      {"Windows-1252 ä", "[S]\na = M\xE4rz", "config.ini, Zeile 2: " + ansi("0xE4", "ä")},
      {"Windows-1252 ß in a comment",
       "# Stra\xDF"
       "e\n[S]",
       "config.ini, Zeile 1: " + ansi("0xDF", "ß")},
      {"Windows-1252 euro sign", "[S]\na = 5 \x80", "config.ini, Zeile 2: " + ansi("0x80", "€")},
      {"Windows-1252 ÿ", "[S]\na = \xFF", "config.ini, Zeile 2: " + ansi("0xFF", "ÿ")},
      {"stray continuation byte", "[S]\na = \xA9", "config.ini, Zeile 2: " + not_utf8 + resave},
      {"a letter byte among control bytes", "[S]\x01\na = \xE4",
       "config.ini, Zeile 2: " + not_utf8 + resave},
      {"overlong two bytes C1", "[S]\na = \xC1\xBF", "config.ini, Zeile 2: " + ansi("0xC1", "Á")},
      {"overlong three bytes", "[S]\na = \xE0\x80\xAF",
       "config.ini, Zeile 2: " + ansi("0xE0", "à")},
      {"overlong four bytes", "[S]\na = \xF0\x80\x80\xAF",
       "config.ini, Zeile 2: " + ansi("0xF0", "ð")},
      {"surrogate", "[S]\na = \xED\xA0\x80", "config.ini, Zeile 2: " + ansi("0xED", "í")},
      {"beyond U+10FFFF", "[S]\na = \xF4\x90\x80\x80", "config.ini, Zeile 2: " + ansi("0xF4", "ô")},
      {"multiplication sign is no letter", "[S]\na = \xD7",
       "config.ini, Zeile 2: " + not_utf8 + resave},
      {"sequence cut by the line end", "[S]\na = \xE2\x82\nb = 1",
       "config.ini, Zeile 2: " + ansi("0xE2", "â")},
      {"sequence cut by the file end, CR LF lines", "[S]\r\n\r\na = \xF0\x9F\x98",
       "config.ini, Zeile 3: " + ansi("0xF0", "ð")},
      {"UTF-8 with a stray byte", "[S]\na = \xC3\xA4\nb = \xE4",
       "config.ini, Zeile 3: " + not_utf8 + resave},
      {"encoding is checked before the lines", "[S]\nbad\n\xFC",
       "config.ini, Zeile 3: " + ansi("0xFC", "ü")},
      {"UTF-16LE with byte-order mark", std::string("\xFF\xFE[\0S\0]\0", 8),
       "config.ini, Zeile 1: " + utf16},
      {"UTF-16BE with byte-order mark", std::string("\xFE\xFF\0[\0S\0]", 8),
       "config.ini, Zeile 1: " + utf16},
      {"UTF-16LE without byte-order mark, valid as UTF-8",
       std::string("#\0 \0x\0\n\0[\0S\0]\0", 14), "config.ini, Zeile 1: " + utf16},
      {"UTF-16BE without byte-order mark, valid as UTF-8", std::string("\0[\0S\0]", 6),
       "config.ini, Zeile 1: " + utf16},
      {"ZIP archive", "PK\x03\x04\x14\0\x08\0\xC7\x20"s,
       "config.ini, Zeile 1: " + not_utf8 +
           ": die Datei ist eine Tabellendatei (ODS, XLSX oder XLS), kein Text" + resave},
      {"byte-order mark before the header", "\xEF\xBB\xBF[SEPA]\na = 1",
       "config.ini beginnt mit einer Byte-Order-Mark (BOM); bitte im Editor mit Codierung „UTF-8“ "
       "statt „UTF-8 mit BOM“ speichern"},
      {"byte-order mark and invalid bytes: the encoding first", "\xEF\xBB\xBF# c\n[SEPA]\n\xE4",
       "config.ini, Zeile 3: " + not_utf8 + resave},
  };
  for (const MalformedCase& c : cases) {
    EXPECT_EQ(failure_of([&] { IniFile::parse(c.text, "config.ini"); }), c.message) << c.what;
  }
}

TEST(IniFileParse, AcceptsWhatOnlyLooksLikeAnotherEncoding) {
  // The length of 13 includes both NUL bytes and the final line end. Two NULs in otherwise plain
  // text must not make the file count as UTF-16.
  const IniFile file = IniFile::parse(std::string("[S]\na = x\0y\0\n", 13), "config.ini");
  // The NUL at the end of the value stays, since trimming removes white space only. The length of
  // 4 keeps both NULs in the expected string.
  EXPECT_EQ(file.get("S", "a"), std::string("x\0y\0", 4));
  // These three bytes are a byte-order mark only at the start of the file. Within a value they are
  // an ordinary character, which is neither rejected nor trimmed.
  EXPECT_EQ(IniFile::parse("[S]\na = \xEF\xBB\xBF", "config.ini").get("S", "a"), "\xEF\xBB\xBF");
}

// Boundary values that must pass, next to the malformed rows just beyond them: U+10FFFF is the
// last code point, and U+D7FF and U+E000 enclose the surrogates. U+07FF is the last character with
// two bytes.
TEST(IniFileParse, AcceptsTheLargestCharacters) {
  const IniFile file =
      IniFile::parse("[S]\na = \xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80\xDF\xBF", "config.ini");
  EXPECT_EQ(file.get("S", "a"), "\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80\xDF\xBF");
}

TEST(IniFileParse, NamesTheGivenFileInMessages) {
  EXPECT_EQ(failure_of([] { IniFile::parse("x", "andere.ini"); }),
            "andere.ini, Zeile 1: Zeile vor der ersten Sektion: x");
  // Parsing accepts the single "%", because values are stored raw; the failure comes only when get
  // expands this one. Its message has the file name given to parse but no line number.
  const IniFile file = IniFile::parse("[S]\na = 1%", "andere.ini");
  EXPECT_EQ(failure_of([&] { file.get("S", "a"); }),
            "andere.ini: ungültiger Wert von a: einzelnes '%' an Stelle 2");
}

// One key asked for in section S, with either the expanded value or the failure message. A single
// field serves both, so the flag decides which check runs.
struct ExpansionCase {
  std::string_view what;
  std::string_view text;
  std::string_view key;
  std::string_view expected;  // the value, or the message when `fails`
  // Defaults to false so that rows expecting a value can leave it out.
  bool fails = false;
};

TEST(IniFileGet, ExpandsPercentSigns) {
  // For "nested references", C finds c and gives "z", b becomes "z-%", and a becomes "xz-%y".
  // Expanded text is not scanned again: "%%(b)s" stays "%(b)s". Positions count characters of the
  // raw value from 1, so the "%" in "äö%x" is at 3 although it is the fifth byte. Messages name
  // the asked key as the caller spelled it, and an unknown or circular key as the reference spells
  // it.
  const ExpansionCase cases[] = {
      {"%% is one %", "[S]\na = 100%%", "a", "100%"},
      {"%% before a reference", "[S]\na = %%(b)s\nb = 1", "a", "%(b)s"},
      {"nested references", "[S]\na = x%(b)sy\nb = %(C)s-%%\nc = z", "a", "xz-%y"},
      {"reference used twice", "[S]\na = %(b)s%(b)s\nb = %(c)s.\nc = x", "a", "x.x."},
      {"reference to DEFAULT", "[DEFAULT]\nd = def\n[S]\na = <%(D)s>", "a", "<def>"},
      {"DEFAULT value refers to the section", "[DEFAULT]\nd = %(s)s!\n[S]\ns = own", "d", "own!"},
      {"section shadows DEFAULT in references", "[DEFAULT]\nv = def\nr = %(v)s\n[S]\nv = sec", "r",
       "sec"},
      {"references in continued values", "[S]\na = %(b)s\n  %(b)s\nb = 1", "a", "1\n1"},
      {"asked key in any case", "[S]\nname = A %% B", "NAME", "A % B"},
      {"untaken malformed values go unnoticed",
       "[S]\na = ok\nbad = 50%\ncycle = %(cycle)s\nunknown = %(nope)s", "a", "ok"},
      {"single %", "[S]\na = 50% Rabatt", "A",
       "config.ini: ungültiger Wert von A: einzelnes '%' an Stelle 3", true},
      {"% at the end", "[S]\na = 100%", "a",
       "config.ini: ungültiger Wert von a: einzelnes '%' an Stelle 4", true},
      {"position in characters", "[S]\na = \xC3\xA4\xC3\xB6%x", "a",
       "config.ini: ungültiger Wert von a: einzelnes '%' an Stelle 3", true},
      {"%( without )s", "[S]\na = %(b\nb = 1", "a",
       "config.ini: ungültiger Wert von a: '%(' ohne abschließendes ')s' an Stelle 1", true},
      {"%(name) without s", "[S]\na = x%(b)\nb = 1", "a",
       "config.ini: ungültiger Wert von a: '%(' ohne abschließendes ')s' an Stelle 2", true},
      {"%(name)x", "[S]\na = %(b)x\nb = 1", "a",
       "config.ini: ungültiger Wert von a: '%(' ohne abschließendes ')s' an Stelle 1", true},
      {"empty name", "[S]\na = x%()s", "a",
       "config.ini: ungültiger Wert von a: leerer Schlüsselname in '%()s' an Stelle 2", true},
      {"unknown key", "[S]\na = %(Nope)s", "a",
       "config.ini: ungültiger Wert von a: Verweis auf unbekannten Schlüssel Nope", true},
      {"keys of other sections are unknown", "[T]\nb = 1\n[S]\na = %(b)s", "a",
       "config.ini: ungültiger Wert von a: Verweis auf unbekannten Schlüssel b", true},
      {"self reference", "[S]\na = %(a)s", "a",
       "config.ini: ungültiger Wert von a: Verweise bilden einen Kreis über a", true},
      {"cycle of two", "[S]\na = x%(b)s\nb = %(A)s", "a",
       "config.ini: ungültiger Wert von a: Verweise bilden einen Kreis über A", true},
      {"cycle through DEFAULT", "[DEFAULT]\nd = %(a)s\n[S]\na = %(d)s", "a",
       "config.ini: ungültiger Wert von a: Verweise bilden einen Kreis über a", true},
      {"single % inside a referenced value", "[S]\nname = %(b)s\nb = 1 %", "NAME",
       "config.ini: ungültiger Wert von NAME: einzelnes '%' an Stelle 3 im Wert von b", true},
  };
  for (const ExpansionCase& c : cases) {
    const IniFile file = IniFile::parse(c.text, "config.ini");
    if (c.fails) {
      // Only get runs under failure_of. The file was parsed before, so a row whose text does not
      // even parse cannot pass as an expansion failure.
      EXPECT_EQ(failure_of([&] { file.get("S", c.key); }), c.expected) << c.what;
    } else {
      EXPECT_EQ(file.get("S", c.key), c.expected) << c.what;
    }
  }
}

// Runs `task` on a thread with a 512 KiB stack, far too small for one C++ frame per
// reference of a 100,000-level chain.
template <typename Task>
void run_on_small_stack(Task& task) {
  pthread_attr_t attributes;
  // A failed ASSERT returns from this helper only, not from the calling test. The caller's result
  // then keeps its initial value, and its own check fails as well.
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // Must come before pthread_create, which takes the stack size from the attributes. For 100,000
  // links, 512 KiB leaves about five bytes per link, less than any call frame needs.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
  pthread_t thread;
  // pthread_create takes a plain function pointer, so the lambda captures nothing and receives the
  // task through its void pointer argument.
  auto start = [](void* argument) -> void* {
    (*static_cast<Task*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, start, &task), 0);
  // Waiting here keeps the task and the variables it captures by reference alive while the thread
  // uses them, and lets the caller read the result afterwards without a lock.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// k0 = xxxxxxxxxx%(k1)s, ..., k{n-1} = `last`.
std::string chain_file(std::size_t links, std::string_view last) {
  // With 3 links the keys are k0, k1 and k2: the first two refer onward and k2 holds the last
  // value. At least one link is required, since the final key number is links - 1 in an unsigned
  // type.
  std::string text = "[S]\n";
  for (std::size_t i = 0; i + 1 < links; ++i) {
    text += "k" + std::to_string(i) + " = xxxxxxxxxx%(k" + std::to_string(i + 1) + ")s\n";
  }
  text += "k" + std::to_string(links - 1) + " = " + std::string(last) + "\n";
  return text;
}

// Copying each link's whole expansion would move about 50 GB here: a quadratic expansion
// does not finish.
TEST(IniFileGet, FollowsLongChainsWithoutRecursion) {
  constexpr std::size_t LINKS = 100000;
  const IniFile file = IniFile::parse(chain_file(LINKS, "Ende"), "config.ini");
  std::optional<std::string> value;
  // The lambda needs a name because run_on_small_stack takes its task by non-const reference,
  // which does not bind to a temporary.
  auto expand = [&] { value = file.get("S", "k0"); };
  run_on_small_stack(expand);
  // Every link but the last adds ten characters, so the value has 99,999 * 10 + 4 = 999,994 of
  // them.
  EXPECT_EQ(value, repeated("xxxxxxxxxx", LINKS - 1) + "Ende");
}

TEST(IniFileGet, FindsACycleAtTheEndOfALongChain) {
  // The last value refers back to the first key in upper case, so the circle is found only if
  // references are compared without regard to case.
  const IniFile file = IniFile::parse(chain_file(100000, "%(K0)s"), "config.ini");
  std::string message;
  // failure_of is called inside the task, so it runs on the same small thread as the get whose
  // failure it reports.
  auto expand = [&] { message = failure_of([&] { file.get("S", "k0"); }); };
  run_on_small_stack(expand);
  // Both spellings appear: k0 as asked for, and K0 as written in the reference that closes the
  // circle.
  EXPECT_EQ(message, "config.ini: ungültiger Wert von k0: Verweise bilden einen Kreis über K0");
}

// a0 = %(a1)s%(a1)s, a1 = %(a2)s%(a2)s, ..., a{levels} = `last`.
std::string doubling_file(std::size_t levels, std::string_view last) {
  // The length of a0 is 2^levels times that of the last value: with 2 levels and "x", a2 is "x",
  // a1 is "xx" and a0 is "xxxx". The text ends with a line end, so a caller can append another key
  // line directly.
  std::string text = "[S]\n";
  for (std::size_t i = 0; i < levels; ++i) {
    const std::string next = "%(a" + std::to_string(i + 1) + ")s";
    text += "a" + std::to_string(i) + " = " + next + next + "\n";
  }
  text += "a" + std::to_string(levels) + " = " + std::string(last) + "\n";
  return text;
}

TEST(IniFileGet, StopsExponentialGrowthAt64MiB) {
  // A file of 61 short lines whose a0 would have 2^60 bytes, so the limit has to act before the
  // value is built.
  const IniFile file = IniFile::parse(doubling_file(60, "x"), "config.ini");
  EXPECT_EQ(failure_of([&] { file.get("S", "A0"); }),
            "config.ini: ungültiger Wert von A0: Wert nach Ersetzung länger als 64 MiB");

  // 2^26 bytes are exactly 64 MiB. The limit is inclusive, so this value must still be returned
  // whole.
  const IniFile exactly_64_mib = IniFile::parse(doubling_file(26, "x"), "config.ini");
  // Comparing sizes keeps a failing check from printing the whole value; value_or turns an absent
  // key into size 0, which fails the check as well.
  EXPECT_EQ(exactly_64_mib.get("S", "a0").value_or("").size(), std::size_t{64} * 1024 * 1024);

  // Adds one literal "x" to a reference that already fills the limit, so literal text and expanded
  // text must be counted together.
  const IniFile one_byte_more = IniFile::parse(doubling_file(26, "x") + "b = x%(a0)s", "c.ini");
  EXPECT_EQ(failure_of([&] { one_byte_more.get("S", "b"); }),
            "c.ini: ungültiger Wert von b: Wert nach Ersetzung länger als 64 MiB");
}

TEST(IniFileGet, StopsAt64MiBAlsoWhenDistinctKeysAddUp) {
  // v = %(p0)s%(p1)s...%(p64)s with 65 distinct keys of 1 MiB each: no value is repeated.
  const std::string mebibyte(std::size_t{1} << 20, 'x');
  std::string text = "[S]\nv = ";
  // The loop includes 64 and so writes 65 references, 65 MiB in total; 64 of them would just fit
  // the limit.
  for (int i = 0; i <= 64; ++i) text += "%(p" + std::to_string(i) + ")s";
  text += "\nw = %(p0)s%(p1)s\n";
  for (int i = 0; i <= 64; ++i) text += "p" + std::to_string(i) + " = " + mebibyte + "\n";
  const IniFile file = IniFile::parse(text, "config.ini");
  EXPECT_EQ(failure_of([&] { file.get("S", "v"); }),
            "config.ini: ungültiger Wert von v: Wert nach Ersetzung länger als 64 MiB");
  // The same object still answers after the failure for v. Although the file itself is larger than
  // 64 MiB, w takes only two of the keys and gives 2 MiB: the limit applies to the value asked
  // for, not to the file.
  EXPECT_EQ(file.get("S", "w").value_or("").size(), std::size_t{2} << 20);
}

TEST(IniFileGet, ExpandsEachValueOnlyOnce) {
  // 2^60 references to an empty value: only reusing the first expansion ends in time.
  const IniFile file = IniFile::parse(doubling_file(60, ""), "config.ini");
  // With an empty last value every level is empty too, so the size limit cannot end this expansion
  // early. Expanding each of the 61 keys once leaves 120 references to resolve. The result is a
  // present, empty value, not nullopt.
  EXPECT_EQ(file.get("S", "a0"), "");
}

}  // namespace
}  // namespace lastschrift
