// Tests of what replace_file keeps on POSIX systems: the permissions and group of the file
// it replaces, symbolic links, unnamed temporary files, the order of its flushes, and no
// trace after a signal.
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/interruption.h"
#include "testing/failure_of.h"
#include "testing/file_replacement_fixture.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

mode_t permissions_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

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

// A file shared through its group keeps that group; only root may give a file a group it
// is not in itself, so only root can set the test up.
TEST_F(FileReplacement, KeepsTheGroupOfTheFileItReplaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the earlier file another group";
  for (TemporaryName naming : BOTH_NAMINGS) {
    std::ofstream(target_) << "earlier";
    const gid_t other_group = ::getegid() == 1 ? 2 : 1;
    ASSERT_EQ(::chown(target_.c_str(), static_cast<uid_t>(-1), other_group), 0);
    replace_file(
        target_, [](FileSink& sink) { sink.append("neu", 3); }, write_to_file, naming);
    struct stat status {};
    ASSERT_EQ(::stat(target_.c_str(), &status), 0);
    EXPECT_EQ(status.st_gid, other_group);
    EXPECT_EQ(read_file(target_), "neu");
  }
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

  // A chain of 39 links is followed to its end; a link's text may be longer than 255 bytes.
  fs::path previous = real;
  for (int link = 1; link <= 39; ++link) {
    const fs::path next = directory() / ("kette" + std::to_string(link) + ".xml");
    fs::create_symlink(previous, next);
    previous = next;
  }
  replace_file(previous.string(), [](FileSink& sink) { sink.append("ende", 4); });
  EXPECT_EQ(read_file(real), "ende");
  std::string long_text;
  while (long_text.size() < 300) long_text += "./";
  long_text += "upload/lastschrift.xml";
  fs::create_symlink(long_text, directory() / "lang.xml");
  replace_file((directory() / "lang.xml").string(), [](FileSink& sink) { sink.append("lang", 4); });
  EXPECT_EQ(read_file(real), "lang");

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

std::string identity_of(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

std::string identity_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return identity_of(status);
}

// What the flush stand-ins below saw, one line per flush: which file they were handed and
// what the target held at that moment.
std::vector<std::string> flushes_seen;
std::string watched_target;

int record_flush(const std::string& what, int file) {
  struct stat status {};
  EXPECT_EQ(::fstat(file, &status), 0);
  flushes_seen.push_back(what + " " + identity_of(status) + " while the target holds " +
                         read_file(watched_target));
  return flush_to_disk(file);
}

int record_file_flush(int file) {
  return record_flush("file", file);
}

int record_directory_flush(int file) {
  return record_flush("directory", file);
}

// The new file is on the disk before it replaces the earlier one, and the rename is on the
// disk before the run goes on.
TEST_F(FileReplacement, FlushesTheNewFileBeforeTheRenameAndTheDirectoryAfterIt) {
  watched_target = target_;
  for (TemporaryName naming : BOTH_NAMINGS) {
    std::ofstream(target_) << "earlier";
    flushes_seen.clear();
    replace_file(target_, [](FileSink& sink) { sink.append("neu", 3); }, write_to_file, naming,
                 {record_file_flush, record_directory_flush});
    const std::vector<std::string> expected = {
        "file " + identity_of(target_) + " while the target holds earlier",
        "directory " + identity_of(directory().string()) + " while the target holds neu"};
    EXPECT_EQ(flushes_seen, expected);
  }
}

// What a child process wrote to its standard output (a pipe), and how it ended.
struct ChildResult {
  int status = 0;
  std::string output;
};

// Runs `action` in a child process; what it returns goes to standard output as well.
ChildResult run_in_child(const std::function<std::string()>& action) {
  int pipe_ends[2];
  EXPECT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    const std::string said = action();
    const ssize_t written = ::write(STDOUT_FILENO, said.data(), said.size());
    ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 2);
  }
  ::close(pipe_ends[1]);
  ChildResult result;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  ::waitpid(child, &result.status, 0);
  return result;
}

// A child process writes the file and is interrupted by `signal_number` halfway.
ChildResult interrupt_while_writing(const std::string& target, TemporaryName naming,
                                    int signal_number) {
  return run_in_child([&] {
    handle_interruptions("❌ Abgebrochen durch das Signal ");
    replace_file(
        target,
        [&](FileSink& sink) {
          sink.append("halb", 4);
          sink.flush();
          ::raise(signal_number);
        },
        write_to_file, naming);
    return std::string("not reached: the handler ends the process");
  });
}

TEST_F(FileReplacement, AnInterruptionLeavesTheEarlierFileAndNoTemporaryFile) {
  std::ofstream(target_) << "earlier";
  const std::pair<int, std::string> signals[] = {{SIGINT, "SIGINT (Strg+C)"},
                                                 {SIGTERM, "SIGTERM"},
                                                 {SIGHUP, "SIGHUP"},
                                                 {SIGXCPU, "SIGXCPU (Rechenzeit überschritten)"}};
  for (TemporaryName naming : BOTH_NAMINGS) {
    for (const auto& [signal_number, name] : signals) {
      const ChildResult child = interrupt_while_writing(target_, naming, signal_number);
      ASSERT_TRUE(WIFEXITED(child.status)) << name;
      EXPECT_EQ(WEXITSTATUS(child.status), 1) << name;
      EXPECT_EQ(child.output, "❌ Abgebrochen durch das Signal " + name + "\n");
      EXPECT_EQ(read_file(target_), "earlier");
      EXPECT_EQ(files_in_directory(), 1u) << name;
    }
  }
}

// Two interruptions in a row end the run with one line: while the first is handled, the
// second waits, and the process ends before it comes.
TEST_F(FileReplacement, TwoInterruptionsInARowEndTheRunWithOneLine) {
  std::ofstream(target_) << "earlier";
  const ChildResult child = run_in_child([&] {
    handle_interruptions("❌ Abgebrochen durch das Signal ");
    replace_file(target_, [&](FileSink& sink) {
      sink.append("halb", 4);
      sink.flush();
      sigset_t both;
      ::sigemptyset(&both);
      ::sigaddset(&both, SIGINT);
      ::sigaddset(&both, SIGTERM);
      ::sigprocmask(SIG_BLOCK, &both, nullptr);
      ::raise(SIGTERM);
      ::raise(SIGINT);
      ::sigprocmask(SIG_UNBLOCK, &both, nullptr);  // both pending; SIGINT is delivered first
    });
    return std::string("not reached: the handler ends the process");
  });
  ASSERT_TRUE(WIFEXITED(child.status));
  EXPECT_EQ(WEXITSTATUS(child.status), 1);
  EXPECT_EQ(child.output, "❌ Abgebrochen durch das Signal SIGINT (Strg+C)\n");
  EXPECT_EQ(read_file(target_), "earlier");
  EXPECT_EQ(files_in_directory(), 1u);
}

// A signal that the caller made the process ignore (nohup) stays ignored.
TEST_F(FileReplacement, ASignalTheCallerIgnoresStaysIgnored) {
  const ChildResult child = run_in_child([&] {
    ::signal(SIGHUP, SIG_IGN);
    handle_interruptions("❌ Abgebrochen durch das Signal ");
    replace_file(target_, [&](FileSink& sink) {
      sink.append("neu", 3);
      ::raise(SIGHUP);
    });
    return std::string("geschrieben");
  });
  ASSERT_TRUE(WIFEXITED(child.status));
  EXPECT_EQ(WEXITSTATUS(child.status), 0);
  EXPECT_EQ(child.output, "geschrieben");
  EXPECT_EQ(read_file(target_), "neu");
}

// A file-size limit (ulimit -f) ends the write with its own reason instead of SIGXFSZ, and
// the temporary file goes as after any failed write, also when it had a name from the start.
TEST_F(FileReplacement, AFileSizeLimitIsAFailedWriteThatLeavesNothingBehind) {
  std::ofstream(target_) << "earlier";
  const std::string content = big_content();
  for (TemporaryName naming : BOTH_NAMINGS) {
    const ChildResult child = run_in_child([&] {
      handle_interruptions("❌ Abgebrochen durch das Signal ");
      const rlimit limit{100000, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return failure_of([&] {
        replace_file(
            target_, [&](FileSink& sink) { write_in_pieces(sink, content); }, write_to_file,
            naming);
      });
    });
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(child.output,
              "Ausgabedatei " + target_ + " kann nicht geschrieben werden: Datei zu groß");
    EXPECT_EQ(read_file(target_), "earlier");
    EXPECT_EQ(files_in_directory(), 1u);
  }
}

}  // namespace
}  // namespace lastschrift
