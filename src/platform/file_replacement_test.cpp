// Tests that replacing a file never leaves it truncated, loses the earlier one, or changes
// what the user set up around it (permissions, a symbolic link), even when interrupted.
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/failure.h"
#include "platform/interruption.h"
#include "testing/failure_of.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

mode_t permissions_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

std::size_t bytes_accepted_before_failure = 0;

// Takes bytes up to the limit, then reports a full disk.
std::ptrdiff_t write_until_disk_is_full(int file, const void* data, std::size_t size) {
  if (bytes_accepted_before_failure == 0) {
    errno = ENOSPC;
    return -1;
  }
  const std::size_t taken = std::min(size, bytes_accepted_before_failure);
  bytes_accepted_before_failure -= taken;
  return write_to_file(file, data, taken);
}

// Large enough to pass through the sink's buffer several times.
std::string big_content() {
  std::string content;
  for (int i = 0; i < 300000; ++i) content += "line " + std::to_string(i) + "\n";
  return content;
}

void write_in_pieces(FileSink& sink, const std::string& content) {
  for (std::size_t at = 0; at < content.size(); at += 1000) {
    sink.append(content.data() + at, std::min<std::size_t>(1000, content.size() - at));
  }
}

const TemporaryName BOTH_NAMINGS[] = {TemporaryName::when_complete, TemporaryName::from_the_start};

class FileReplacement : public ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    target_ = (directory() / "out.xml").string();
  }

  std::size_t files_in_directory() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory()), {}));
  }

  std::string target_;
};

TEST_F(FileReplacement, KeepsThePermissionsOfTheFileItReplacesAndGivesANewOneTheUsual) {
  const std::string content = big_content();
  const mode_t previous_mask = ::umask(022);
  replace_file(target_, [&](FileSink& sink) { write_in_pieces(sink, content); });
  EXPECT_EQ(read_file(target_), content);
  EXPECT_EQ(permissions_of(target_), 0644u);
  for (TemporaryName naming : BOTH_NAMINGS) {
    for (mode_t earlier : {mode_t{0600}, mode_t{0400}, mode_t{0640}}) {
      ASSERT_EQ(::chmod(target_.c_str(), earlier), 0);
      replace_file(
          target_, [](FileSink& sink) { sink.append("neu", 3); }, write_to_file, naming);
      EXPECT_EQ(read_file(target_), "neu");
      EXPECT_EQ(permissions_of(target_), earlier);
      EXPECT_EQ(files_in_directory(), 1u);
    }
  }
  ::umask(previous_mask);
}

TEST_F(FileReplacement, WritesThroughSymbolicLinksAndKeepsThem) {
  fs::create_directories(directory() / "upload");
  const fs::path real = directory() / "upload" / "lastschrift.xml";
  std::ofstream(real) << "earlier";
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  fs::create_symlink("upload/lastschrift.xml", directory() / "relative.xml");
  fs::create_symlink(directory() / "relative.xml", target_);  // a link to a link
  replace_file(target_, [](FileSink& sink) { sink.append("neu", 3); });
  EXPECT_TRUE(fs::is_symlink(target_));
  EXPECT_TRUE(fs::is_symlink(directory() / "relative.xml"));
  EXPECT_EQ(read_file(real), "neu");
  EXPECT_EQ(permissions_of(real.string()), 0600u);
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(real.parent_path()), {})),
            1u);

  // A link whose target does not exist yet creates the target.
  const fs::path dangling = directory() / "neu.xml";
  fs::create_symlink("upload/spaeter.xml", dangling);
  replace_file(dangling.string(), [](FileSink& sink) { sink.append("x", 1); });
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(read_file(directory() / "upload" / "spaeter.xml"), "x");

  const fs::path loop = directory() / "schleife.xml";
  fs::create_symlink("schleife.xml", loop);
  EXPECT_EQ(failure_of([&] { replace_file(loop.string(), [](FileSink&) {}); }),
            "Ausgabedatei " + loop.string() +
                " kann nicht geschrieben werden: zu viele symbolische Verknüpfungen");
}

TEST_F(FileReplacement, TheNewContentHasNoNameUntilItIsComplete) {
  std::ofstream(target_) << "earlier";
  std::size_t files_while_writing = 0;
  replace_file(target_, [&](FileSink& sink) {
    sink.append("neu", 3);
    sink.flush();
    files_while_writing = files_in_directory();
  });
  if (files_while_writing == 2) GTEST_SKIP() << "this file system has no unnamed files (O_TMPFILE)";
  EXPECT_EQ(files_while_writing, 1u);
  EXPECT_EQ(read_file(target_), "neu");
}

TEST_F(FileReplacement, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
  std::ofstream(target_) << "earlier";
  const std::string content = big_content();
  for (TemporaryName naming : BOTH_NAMINGS) {
    for (std::size_t limit : {std::size_t{0}, std::size_t{4096}, content.size() - 1}) {
      bytes_accepted_before_failure = limit;
      EXPECT_EQ(failure_of([&] {
                  replace_file(
                      target_, [&](FileSink& sink) { sink.append(content.data(), content.size()); },
                      write_until_disk_is_full, naming);
                }),
                "Ausgabedatei " + target_ +
                    " kann nicht geschrieben werden: kein Platz mehr auf dem Datenträger");
      EXPECT_EQ(read_file(target_), "earlier");
      EXPECT_EQ(files_in_directory(), 1u);
    }
  }
}

TEST_F(FileReplacement, FailureInsideTheProducerRemovesTheTemporaryFile) {
  for (TemporaryName naming : BOTH_NAMINGS) {
    EXPECT_EQ(failure_of([&] {
                replace_file(
                    target_, [](FileSink&) { error("abgebrochen"); }, write_to_file, naming);
              }),
              "abgebrochen");
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_EQ(files_in_directory(), 0u);
  }
}

TEST_F(FileReplacement, ReportsAMissingDirectoryAndATargetThatIsADirectory) {
  const std::string missing = (directory() / "fehlt" / "out.xml").string();
  EXPECT_EQ(failure_of([&] { replace_file(missing, [](FileSink& sink) { sink.append("x", 1); }); }),
            "Ausgabedatei " + missing +
                " kann nicht geschrieben werden: Datei oder Verzeichnis nicht gefunden");
  fs::create_directories(directory() / "ordner" / "inhalt");
  const std::string folder = (directory() / "ordner").string();
  for (TemporaryName naming : BOTH_NAMINGS) {
    EXPECT_EQ(failure_of([&] {
                replace_file(
                    folder, [](FileSink& sink) { sink.append("x", 1); }, write_to_file, naming);
              }),
              "Ausgabedatei " + folder + " kann nicht geschrieben werden: ist ein Verzeichnis");
    EXPECT_TRUE(fs::is_directory(directory() / "ordner" / "inhalt"));
    EXPECT_EQ(files_in_directory(), 1u);
  }
}

// A child process writes the file and is interrupted by `signal_number` halfway; its
// standard output comes back through a pipe.
struct InterruptedChild {
  int status = 0;
  std::string output;
};

InterruptedChild interrupt_while_writing(const std::string& target, TemporaryName naming,
                                         int signal_number) {
  int pipe_ends[2];
  EXPECT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    handle_interruptions("❌ Abgebrochen durch das Signal ");
    replace_file(
        target,
        [&](FileSink& sink) {
          sink.append("halb", 4);
          sink.flush();
          ::raise(signal_number);
        },
        write_to_file, naming);
    ::_exit(0);  // not reached: the handler ends the process
  }
  ::close(pipe_ends[1]);
  InterruptedChild result;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  ::waitpid(child, &result.status, 0);
  return result;
}

TEST_F(FileReplacement, AnInterruptionLeavesTheEarlierFileAndNoTemporaryFile) {
  std::ofstream(target_) << "earlier";
  const std::pair<int, std::string> signals[] = {
      {SIGINT, "SIGINT (Strg+C)"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (TemporaryName naming : BOTH_NAMINGS) {
    for (const auto& [signal_number, name] : signals) {
      const InterruptedChild child = interrupt_while_writing(target_, naming, signal_number);
      ASSERT_TRUE(WIFEXITED(child.status)) << name;
      EXPECT_EQ(WEXITSTATUS(child.status), 1) << name;
      EXPECT_EQ(child.output, "❌ Abgebrochen durch das Signal " + name + "\n");
      EXPECT_EQ(read_file(target_), "earlier");
      EXPECT_EQ(files_in_directory(), 1u) << name;
    }
  }
}

}  // namespace
}  // namespace lastschrift
