// Library locations: which are servers, which files; what a message shows
// of them; which openers make a library; a library on a read-only medium.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

#include <csignal>
#include <filesystem>

#include "base/file_io.h"
#include "library/library_import.h"
#include "library/store_messages.h"
#include "library_stores/open_library.h"
#include "library_stores/sqlite_connection.h"
#include "library_support/library_records.h"
#include "support/record_fixtures.h"

namespace kova {
namespace {
namespace fs = std::filesystem;

// Runs `body` in the current folder `folder`, then goes back.
template <typename F>
void InFolder(const std::string& folder, F body) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  body();
  fs::current_path(before);
}

// Server locations are refused without their secret appearing in any word,
// whatever their letter case, blanks or faults; nothing is made on disk.
TEST(LibraryLocation, ASecretIsNeverShownAndAServerNeverTakenForAFile) {
  const struct {
    const char* location;
    const char* shown;  // "" when the secret is all that matters
  } cases[] = {
      {"postgresql://u:s3cret@%2Ftmp%zz/kova", "postgresql://u:****@%2Ftmp%zz/kova"},
      {"postgresql://u:s3cret@localhost/kova?foo=bar",
       "postgresql://u:****@localhost/kova?foo=bar"},
      {"postgresql://u:s3cret@[::1/kova", "postgresql://u:****@[::1/kova"},
      {"POSTGRESQL://u:s3cret@localhost/kova", "POSTGRESQL://u:****@localhost/kova"},
      {"  postgresql://u:s3cret@localhost/kova", "postgresql://u:****@localhost/kova"},
      {"postgres://u@h/kova?sslmode=require&password=s3cret",
       "postgres://u@h/kova?sslmode=require&password=****"},
      {"host=localhost password=s3cret dbname=kova", "host=localhost password=**** dbname=kova"},
      {"host=localhost password = 's3c ret\\' x' dbname=kova",
       "host=localhost password = **** dbname=kova"},
      {"dbname=kova PassWord=s3cret", "dbname=kova PassWord=****"},
      {"mysql://u:s3cret@localhost/kova", "mysql://u:****@localhost/kova"},
      {"kova=library.sqlite", ""},
      {"host=/tmp dbname='kova password=s3cret", ""},  // libpq cannot read it
  };
  const std::string folder = TempFolder("location-secrets");
  InFolder(folder, [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.location);
      if (*c.shown) {
        EXPECT_EQ(ShownLibraryLocation(c.location), c.shown);
      }
      const LibraryLocation where = ParseLibraryLocation(c.location);
      EXPECT_FALSE(where.error.empty());
      for (LibraryUse use : {LibraryUse::kRead, LibraryUse::kFile}) {
        StoreOutcome outcome;
        EXPECT_FALSE(OpenLibrary(c.location, outcome, use));
        EXPECT_EQ(outcome.status, StoreStatus::kFailed);
        EXPECT_EQ(StoreOutcomeText(outcome).find("s3c"), std::string::npos)
            << StoreOutcomeText(outcome);
      }
    }
    EXPECT_TRUE(fs::is_empty(folder)) << "a location was taken for a file";
  });
  const struct {
    const char* location;
    LibraryLocation::Kind kind;
    const char* text;
  } good[] = {
      {"POSTGRESQL:///kova?host=/run", LibraryLocation::Kind::kPostgres,
       "postgresql:///kova?host=/run"},
      {" host=/run dbname=kova ", LibraryLocation::Kind::kPostgres, "host=/run dbname=kova"},
      {"/data/kova:lib@2024.sqlite", LibraryLocation::Kind::kSqliteFile,
       "/data/kova:lib@2024.sqlite"},
  };
  for (const auto& g : good) {
    SCOPED_TRACE(g.location);
    const LibraryLocation where = ParseLibraryLocation(g.location);
    EXPECT_EQ(where.error, "");
    EXPECT_EQ(where.kind, g.kind);
    EXPECT_EQ(where.text, g.text);
  }
}

// Only filing makes a library; the others say it is not there and leave no
// file or folder behind. A device or folder is never taken as one.
TEST(LibraryLocation, OnlyFilingMakesALibrary) {
  const std::string folder = TempFolder("location-make");
  const std::string typo = folder + "/typo/library.sqlite";
  for (LibraryUse use : {LibraryUse::kRead, LibraryUse::kChange}) {
    StoreOutcome outcome;
    EXPECT_FALSE(OpenLibrary(typo, outcome, use));
    EXPECT_EQ(outcome.status, StoreStatus::kMissing);
    EXPECT_EQ(StoreOutcomeText(outcome), "No library at \"" + typo + "\"");
  }
  EXPECT_FALSE(fs::exists(folder + "/typo"));
  StoreOutcome outcome;
  EXPECT_TRUE(OpenLibrary(typo, outcome, LibraryUse::kFile)) << outcome.detail;
  EXPECT_TRUE(OpenLibrary(typo, outcome, LibraryUse::kRead)) << outcome.detail;
  for (const std::string& odd : {std::string("/dev/null"), folder}) {
    EXPECT_FALSE(OpenLibrary(odd, outcome, LibraryUse::kFile));
    EXPECT_NE(outcome.detail.find("not a library file"), std::string::npos) << outcome.detail;
  }
  EXPECT_FALSE(fs::exists("/dev/null-journal"));
}

#ifdef __linux__
// The program's rights as an ordinary user's: root's override of file
// modes dropped, so a folder without write rights is read-only to it too.
void DropFileRightsOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
}

// A WAL library in a folder that may not be written (a share, a medium) is
// browsed; a change says it may only be read.
TEST(LibraryLocation, ALibraryInAReadOnlyFolderIsBrowsed) {
  const std::string folder = TempFolder("location-readonly");
  const std::string records = folder + "/records", lib = folder + "/medium/library.sqlite";
  WriteLibraryRecords(records, {2, 1, 0, ""});
  const std::string more = folder + "/more";
  WriteLibraryRecords(more, {1, 1, 5, ""});
  {
    StoreOutcome outcome;
    auto store = OpenLibrary(lib, outcome, LibraryUse::kFile);
    ASSERT_TRUE(store) << outcome.detail;
    ASSERT_TRUE(ImportRecordFiles(*store, {records}, {}).store.ok());
  }
  ASSERT_FALSE(fs::exists(lib + "-wal"));
  chmod(lib.c_str(), 0444);
  chmod((folder + "/medium").c_str(), 0555);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes: 0 good, else the step that failed.
    DropFileRightsOverride();
    if (access((folder + "/medium").c_str(), W_OK) == 0) _exit(10);
    StoreOutcome outcome;
    auto store = OpenLibrary(lib, outcome, LibraryUse::kRead);
    if (!store) _exit(11);
    LibraryStats st;
    if (!store->Stats(st).ok() || st.records != 2) _exit(12);
    if (ImportRecordFiles(*store, {more}, {}).store.status != StoreStatus::kReadOnly) _exit(13);
    if (!OpenLibrary(lib, outcome, LibraryUse::kChange)) _exit(14);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod((folder + "/medium").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fs::directory_iterator(folder + "/medium")->path().filename(), "library.sqlite");
}

// SQLite's words name the library file, and a file past the size limit says
// so rather than "disk I/O error".
TEST(LibraryLocation, SqliteFailuresNameTheFile) {
  const std::string folder = TempFolder("location-sqlite-words");
  const std::string lib = folder + "/library.sqlite";
  std::string why;
  auto db = OpenSqliteConnection(lib, why);
  ASSERT_TRUE(db) << why;
  EXPECT_FALSE(db->Exec("SELECT nothing FROM nowhere"));
  EXPECT_NE(db->LastErrorText().find("in \"" + lib + "\""), std::string::npos)
      << db->LastErrorText();
  db.reset();
  WriteLibraryRecords(folder + "/records", {100, 3, 0, ""});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{160 << 10, 160 << 10};  // less than 300 records need
    setrlimit(RLIMIT_FSIZE, &limit);
    StoreOutcome outcome;
    auto store = OpenLibrary(lib, outcome, LibraryUse::kFile);
    if (!store) _exit(11);
    const ImportSummary s = ImportRecordFiles(*store, {folder + "/records"}, {});
    _exit(s.store.detail.find("file too large") != std::string::npos ? 0
          : s.added == 300                                           ? 12
                                                                     : 13);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A folder the import may not read is named as a problem of its own, not
// skipped in silence.
TEST(LibraryLocation, AFolderThatMayNotBeReadIsNamed) {
  const std::string folder = TempFolder("location-closed-folder");
  WriteLibraryRecords(folder + "/records/open", {1, 1, 0, ""});
  WriteLibraryRecords(folder + "/records/closed", {1, 1, 1, ""});
  const std::string closed = folder + "/records/closed";
  chmod(closed.c_str(), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DropFileRightsOverride();
    StoreOutcome outcome;
    auto store = OpenLibrary(folder + "/library.sqlite", outcome, LibraryUse::kFile);
    if (!store) _exit(11);
    const ImportSummary s = ImportRecordFiles(*store, {folder + "/records"}, {});
    if (s.added != 1) _exit(12);
    if (s.problems.size() != 1 || s.problems[0].path != closed || !s.problems[0].unreadable ||
        s.problems[0].reason.find("cannot read the folder") == std::string::npos)
      _exit(13);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(closed.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
}  // namespace kova
