// The record library's stores: the same tests on SQLite and PostgreSQL.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <thread>

#include "base/file_io.h"
#include "library/history.h"
#include "library/library_import.h"
#include "library/store_messages.h"
#include "library_stores/postgres_connection.h"
#include "library_support/library_records.h"
#include "store_fixture.h"

namespace kova {
namespace {
namespace fs = std::filesystem;

bool Exists(const std::string& p) { return fs::exists(p); }

struct Counts {
  int64_t added, new_paths, unchanged;
  size_t problems;
};

void ExpectCounts(const ImportSummary& s, const Counts& c) {
  EXPECT_TRUE(s.store.ok()) << s.store.detail;
  EXPECT_EQ(s.added, c.added);
  EXPECT_EQ(s.new_paths, c.new_paths);
  EXPECT_EQ(s.unchanged, c.unchanged);
  EXPECT_EQ(s.problems.size(), c.problems);
}

LibraryStats StatsOf(RecordStore& store) {
  LibraryStats st;
  EXPECT_TRUE(store.Stats(st).ok());
  return st;
}

TEST_P(StoreTest, ImportIsIncrementalIdempotentAndFindsMovedFiles) {
  const std::string records = folder_ + "/records";
  const auto paths = WriteLibraryRecords(records, {3, 2, 0, ""});
  ASSERT_EQ(paths.size(), 6u);
  ExpectCounts(ImportRecordFiles(*store_, {records}, {}), {6, 0, 0, 0});
  ExpectCounts(ImportRecordFiles(*store_, {records}, {}), {0, 0, 6, 0});
  LibraryStats st = StatsOf(*store_);
  EXPECT_EQ(st.cts, 3);
  EXPECT_EQ(st.records, 6);
  EXPECT_EQ(st.tests, 12);
  EXPECT_EQ(st.first_test_date.substr(0, 4), "2010");

  // Moved: the content is known, the new path is recorded, nothing doubles.
  const std::string moved = folder_ + "/elsewhere/moved.TEST";
  fs::create_directories(folder_ + "/elsewhere");
  fs::rename(paths[0], moved);
  ExpectCounts(ImportRecordFiles(*store_, {folder_ + "/elsewhere"}, {}), {0, 1, 0, 0});
  int64_t removed = 0;
  ASSERT_TRUE(store_->Prune(Exists, removed).ok());
  EXPECT_EQ(removed, 1);
  st = StatsOf(*store_);
  EXPECT_EQ(st.records, 6);
  EXPECT_EQ(st.files, 6);

  std::vector<CtInfo> cts;
  ASSERT_TRUE(store_->FindCtsBySerial(" sn00000 ", cts).ok());
  ASSERT_EQ(cts.size(), 1u);
  std::vector<TestRow> rows;
  ASSERT_TRUE(store_->History(cts[0].key, "X1-X5", rows).ok());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].path, fs::path(moved).lexically_normal().string());
  EXPECT_LT(rows[0].test_date, rows[1].test_date);
}

TEST_P(StoreTest, RewrittenAndRemovedFilesLeaveNoStaleRecords) {
  const std::string records = folder_ + "/records";
  const auto paths = WriteLibraryRecords(records, {2, 2, 0, ""});
  ExpectCounts(ImportRecordFiles(*store_, {records}, {}), {4, 0, 0, 0});
  // The first CT's first file now holds another test of another CT.
  const auto other = WriteLibraryRecords(folder_ + "/other", {1, 1, 5, ""});
  fs::copy_file(other[0], paths[0], fs::copy_options::overwrite_existing);
  fs::last_write_time(paths[0], fs::last_write_time(paths[0]) + std::chrono::seconds(5));
  ExpectCounts(ImportRecordFiles(*store_, {records}, {}), {1, 0, 3, 0});
  EXPECT_EQ(StatsOf(*store_).records, 4);
  EXPECT_EQ(StatsOf(*store_).cts, 3);

  // Remove every file of CT 1: prune drops its records and the CT itself.
  fs::remove(paths[2]);
  fs::remove(paths[3]);
  int64_t removed = 0;
  ASSERT_TRUE(store_->Prune(Exists, removed).ok());
  EXPECT_EQ(removed, 2);
  const LibraryStats st = StatsOf(*store_);
  EXPECT_EQ(st.records, 2);
  EXPECT_EQ(st.cts, 2);
  EXPECT_EQ(st.tests, 4);
}

TEST_P(StoreTest, UnreadableFilesAreListedWithTheirReason) {
  const std::string records = folder_ + "/records";
  WriteLibraryRecords(records, {1, 1, 0, ""});
  ASSERT_TRUE(WriteFileAtomically(records + "/garbage.test", std::string("not a record")));
  ASSERT_TRUE(WriteFileAtomically(records + "/empty.tst-kova7k", std::string()));
  ASSERT_TRUE(WriteFileAtomically(records + "/notes.txt", std::string("ignored")));
  fs::create_directories(records + "/folder.test");
  // A pipe would block a reader for ever: the walk skips it, named it is refused.
  ASSERT_EQ(::mkfifo((records + "/pipe.test").c_str(), 0600), 0);
  const ImportSummary s = ImportRecordFiles(
      *store_, {records, folder_ + "/missing", records + "/notes.txt", records + "/pipe.test"}, {});
  ExpectCounts(s, {1, 0, 0, 5});
  std::set<std::string> reasons;
  for (const ImportProblem& p : s.problems)
    reasons.insert(fs::path(p.path).filename().string() + ": " + p.reason);
  EXPECT_EQ(reasons, (std::set<std::string>{
                         "garbage.test: not a record file", "empty.tst-kova7k: not a record file",
                         "missing: no such file", "notes.txt: not a record file",
                         "pipe.test: it is a FIFO (a named pipe), not a regular file"}));
}

// Records are written many to a transaction. One the database refuses is
// listed with the database's words and the others of its transaction are
// kept; once allowed it is added by the next import.
TEST_P(StoreTest, ARefusedRecordLeavesTheOthersOfItsTransaction) {
  const std::string records = folder_ + "/records";
  const auto paths = WriteLibraryRecords(records, {3, 2, 0, ""});
  fs::rename(paths[2], records + "/refused.test");
  auto db = Connect(location_);
  ASSERT_TRUE(db);
  const std::vector<std::string> refuse =
      GetParam() == Backend::kSqlite
          ? std::vector<std::string>{"CREATE TRIGGER refuse BEFORE INSERT ON files"
                                     " WHEN NEW.path LIKE '%refused%'"
                                     " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"}
          : std::vector<std::string>{
                "CREATE FUNCTION refuse_path() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF NEW.path LIKE '%refused%' THEN RAISE EXCEPTION 'refused by the test';"
                " END IF; RETURN NEW; END $$",
                "CREATE TRIGGER refuse BEFORE INSERT ON files FOR EACH ROW"
                " EXECUTE FUNCTION refuse_path()"};
  for (const std::string& sql : refuse) ASSERT_TRUE(db->Exec(sql)) << db->LastErrorText();

  const ImportSummary s = ImportRecordFiles(*store_, {records}, {});
  ExpectCounts(s, {5, 0, 0, 1});
  ASSERT_EQ(s.problems.size(), 1u);
  EXPECT_EQ(fs::path(s.problems[0].path).filename(), "refused.test");
  EXPECT_NE(s.problems[0].reason.find("refused by the test"), std::string::npos)
      << s.problems[0].reason;
  LibraryStats st = StatsOf(*store_);
  EXPECT_EQ(st.records, 5);
  EXPECT_EQ(st.files, 5);
  EXPECT_EQ(st.tests, 10);

  ASSERT_TRUE(db->Exec("DROP TRIGGER refuse" +
                       std::string(GetParam() == Backend::kSqlite ? "" : " ON files")));
  ExpectCounts(ImportRecordFiles(*store_, {records}, {}), {1, 0, 5, 0});
  EXPECT_EQ(StatsOf(*store_).records, 6);
}

// A cancelled import files what it has read, leaves no half record, and
// the next import adds the rest.
TEST_P(StoreTest, ACancelledImportLeavesAWholeLibrary) {
  const std::string records = folder_ + "/records";
  WriteLibraryRecords(records, {4, 2, 0, ""});
  CancelToken cancel;
  const ImportSummary s =
      ImportRecordFiles(*store_, {records}, {}, &cancel, [&](size_t done, size_t) {
        if (done == 3) cancel.Cancel();
      });
  EXPECT_TRUE(s.cancelled);
  ExpectCounts(s, {3, 0, 0, 0});
  const LibraryStats st = StatsOf(*store_);
  EXPECT_EQ(st.records, 3);
  EXPECT_EQ(st.files, 3);
  EXPECT_EQ(st.tests, 6);
  ExpectCounts(ImportRecordFiles(*store_, {records}, {}), {5, 0, 3, 0});
}

TEST_P(StoreTest, SearchHistoryAndBaseline) {
  const std::string records = folder_ + "/records";
  // Station names outside ASCII ("Zürich" in Windows-1252) come back as they went in.
  const auto paths = WriteLibraryRecords(records, {8, 3, 0, " Z\xfcrich"});
  ExpectCounts(ImportRecordFiles(*store_, {records}, {}), {24, 0, 0, 0});

  struct Search {
    std::string text;
    size_t found;
  } searches[] = {{"", 8},         {"sn0000", 8},   {"SN00003", 1},   {"station 2", 1},
                  {"feeder 5", 1}, {"kova sim", 8}, {"z\xfcrich", 8}, {"z\xdcRICH", 8},
                  {"100%", 0},     {"sn_0", 0},     {"nowhere", 0}};
  for (const Search& s : searches) {
    std::vector<CtInfo> cts;
    ASSERT_TRUE(store_->SearchCts(s.text, 100, cts).ok());
    EXPECT_EQ(cts.size(), s.found) << s.text;
  }
  std::vector<CtInfo> cts;
  ASSERT_TRUE(store_->SearchCts("SN00003", 100, cts).ok());
  ASSERT_EQ(cts.size(), 1u);
  EXPECT_EQ(cts[0].station, "STATION 3 Z\xfcrich");
  EXPECT_EQ(cts[0].records, 3);
  EXPECT_EQ(cts[0].last_test_date.substr(0, 4), "2012");

  std::vector<std::string> taps;
  ASSERT_TRUE(store_->CtTaps(cts[0].key, taps).ok());
  EXPECT_EQ(taps, (std::vector<std::string>{"X1-X2", "X1-X5"}));

  std::vector<TestRow> rows;
  ASSERT_TRUE(store_->History(cts[0].key, "X1-X5", rows).ok());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FALSE(rows[0].curve.empty());
  EXPECT_TRUE(rows[0].has_ratio && rows[0].has_resistance);
  EXPECT_GT(rows[0].rct75, 0);

  // Marking the second test moves the baseline there, for every tap.
  bool found = false;
  ASSERT_TRUE(store_->SetBaseline(rows[1].content_hash, found).ok());
  EXPECT_TRUE(found);
  ASSERT_TRUE(store_->History(cts[0].key, "X1-X2", rows).ok());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::vector<bool>({rows[0].baseline, rows[1].baseline, rows[2].baseline}),
            std::vector<bool>({false, true, false}));
  const auto history = BuildHistory(rows, TrendBands());
  EXPECT_FALSE(history[1].vs_baseline.excitation.valid);
  EXPECT_TRUE(history[0].vs_baseline.excitation.valid);
  ASSERT_TRUE(store_->SetBaseline(std::string(64, '0'), found).ok());
  EXPECT_FALSE(found);
}

TEST_P(StoreTest, OlderSchemaIsMigratedAndNewerLeftAlone) {
  const std::string location = NewLocation();
  {
    auto db = Connect(location);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->Exec("CREATE TABLE library_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    ASSERT_TRUE(db->Exec("INSERT INTO library_meta VALUES('schema_version', '1')"));
    const std::string id =
        GetParam() == Backend::kSqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
    // The first version's records had no baseline mark.
    ASSERT_TRUE(db->Exec("CREATE TABLE cts (id " + id +
                         ", ct_key TEXT NOT NULL UNIQUE, serial_key TEXT NOT NULL,"
                         " search_text TEXT NOT NULL, manufacturer TEXT NOT NULL,"
                         " serialnumber TEXT NOT NULL, station TEXT NOT NULL,"
                         " circuit TEXT NOT NULL, model TEXT NOT NULL,"
                         " last_test_date TEXT NOT NULL)"));
    ASSERT_TRUE(db->Exec("CREATE TABLE records (id " + id +
                         ", content_hash TEXT NOT NULL UNIQUE, ct_id BIGINT NOT NULL,"
                         " test_date TEXT NOT NULL)"));
    ASSERT_TRUE(
        db->Exec("INSERT INTO cts(ct_key, serial_key, search_text, manufacturer,"
                 " serialnumber, station, circuit, model, last_test_date)"
                 " VALUES('K', 'S', 'S', 'M', 'S', '', '', '', '2001-01-01 00:00:00')"));
    ASSERT_TRUE(
        db->Exec("INSERT INTO records(content_hash, ct_id, test_date)"
                 " SELECT 'h1', id, '2001-01-01 00:00:00' FROM cts"));
  }
  // Version 1 had the files and tests tables as they are now.
  {
    auto db = Connect(location);
    ASSERT_TRUE(
        db->Exec("CREATE TABLE files (path TEXT PRIMARY KEY, size BIGINT NOT NULL,"
                 " mtime BIGINT NOT NULL, record_id BIGINT NOT NULL)"));
    for (const std::string& sql : CreateSchemaStatements(db->Dialect()))
      if (sql.rfind("CREATE TABLE tests ", 0) == 0) {
        ASSERT_TRUE(db->Exec(sql));
      }
  }
  auto store = OpenStore(location);
  ASSERT_TRUE(store);
  bool found = false;
  ASSERT_TRUE(store->SetBaseline("h1", found).ok());
  EXPECT_TRUE(found);
  {
    // The migrated library keeps reference curves as a new one does.
    std::string text;
    ASSERT_TRUE(store->KeepReference("K", "turns,1\n1,1\n").ok());
    ASSERT_TRUE(store->FindReference("K", text, found).ok());
    EXPECT_TRUE(found);
    EXPECT_EQ(text, "turns,1\n1,1\n");
  }
  {
    auto db = Connect(location);
    std::vector<SqlRow> rows;
    ASSERT_TRUE(db->Exec("SELECT value FROM library_meta", {}, &rows));
    EXPECT_EQ(SqlInt(rows.at(0).at(0)), kLibrarySchemaVersion);
    ASSERT_TRUE(db->Exec("UPDATE library_meta SET value = '99'"));
  }
  StoreOutcome outcome;
  EXPECT_FALSE(OpenLibrary(location, outcome));
  EXPECT_EQ(outcome.status, StoreStatus::kNewerSchema);
}

TEST_P(StoreTest, ConcurrentImportersAddEveryRecordOnce) {
  // Four importers over overlapping folders: each record is contended.
  const std::string records = folder_ + "/records";
  WriteLibraryRecords(records, {12, 2, 0, ""});
  std::vector<std::thread> threads;
  std::vector<ImportSummary> summaries(4);
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      StoreOutcome outcome;
      auto store = OpenLibrary(location_, outcome);
      if (store)
        summaries[i] = ImportRecordFiles(*store, {records}, {});
      else
        summaries[i].store = outcome;
    });
  for (auto& t : threads) t.join();
  int64_t added = 0;
  for (const ImportSummary& s : summaries) {
    EXPECT_TRUE(s.store.ok()) << s.store.detail;
    EXPECT_TRUE(s.problems.empty());
    EXPECT_EQ(s.added + s.new_paths + s.unchanged, 24);
    added += s.added;
  }
  EXPECT_EQ(added, 24);
  const LibraryStats st = StatsOf(*store_);
  EXPECT_EQ(st.records, 24);
  EXPECT_EQ(st.files, 24);
  EXPECT_EQ(st.cts, 12);
  EXPECT_EQ(st.tests, 48);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, testing::Values(Backend::kSqlite, Backend::kPostgres),
                         BackendName);

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// A role that may only read browses the shared library; an import fails
// with the words that say why, and nothing is added.
TEST_P(StoreTest, AReadOnlyRoleBrowsesButCannotImport) {
  if (GetParam() != Backend::kPostgres) GTEST_SKIP() << "roles are PostgreSQL's";
  const std::string records = folder_ + "/records";
  WriteLibraryRecords(records, {2, 1, 0, ""});
  ExpectCounts(ImportRecordFiles(*store_, {records}, {}), {2, 0, 0, 0});
  const size_t at = location_.find("@/") + 2;
  const std::string db = location_.substr(at, location_.find('?') - at);
  auto admin = Connect(location_);
  ASSERT_TRUE(admin);
  admin->Exec("DROP ROLE IF EXISTS library_reader");  // left by an earlier run
  ASSERT_TRUE(admin->Exec("CREATE ROLE library_reader LOGIN")) << admin->LastErrorText();
  ASSERT_TRUE(admin->Exec("GRANT SELECT ON ALL TABLES IN SCHEMA public TO library_reader"));

  const std::string reader_location = "postgresql://library_reader@/" + db + "?host=" + socket_dir_;
  auto reader = OpenStore(reader_location);
  ASSERT_TRUE(reader);
  std::vector<CtInfo> cts;
  ASSERT_TRUE(reader->SearchCts("", 10, cts).ok());
  EXPECT_EQ(cts.size(), 2u);

  WriteLibraryRecords(records, {1, 1, 7, ""});
  const ImportSummary s = ImportRecordFiles(*reader, {records}, {});
  EXPECT_EQ(s.store.status, StoreStatus::kReadOnly);
  EXPECT_NE(StoreOutcomeText(s.store).find("may only be read"), std::string::npos);
  EXPECT_NE(s.store.detail.find("permission denied"), std::string::npos) << s.store.detail;
  EXPECT_EQ(StatsOf(*store_).records, 2);
  std::vector<TestRow> rows;
  ASSERT_TRUE(reader->History(cts[0].key, "X1-X5", rows).ok());
  ASSERT_EQ(rows.size(), 1u);
  bool found = false;
  EXPECT_EQ(reader->SetBaseline(rows[0].content_hash, found).status, StoreStatus::kReadOnly);
  reader.reset();
  // Other tests in this cluster create their own roles only.
  admin->Exec("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM library_reader");
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// A PostgreSQL location with a password is refused before any connection,
// and the refusal does not repeat the password; libpq's other means pass.
TEST(LibraryLocation, APasswordInThePostgresLocationIsRefused) {
  const struct {
    const char* location;
    bool refused;
  } cases[] = {
      {"postgresql://kova:secret@db.example/library", true},
      {"postgres://kova:s%40cret@db.example:5433/library?sslmode=require", true},
      {"postgresql://db.example/library?user=kova&password=secret", true},
      {"postgresql://h1:5432,h2:5433/library?password=secret", true},
      {"postgresql://kova@db.example/library?sslmode=verify-full", false},
      {"postgresql://h1:5432,h2:5433/library", false},
      {"postgresql:///library?host=/nonexistent-socket-folder", false},
      {"postgresql://kova:@db.example/library", false},  // an empty password keeps nothing
      {"postgresql:///library?service=lab&passfile=/nonexistent/.pgpass", false},
      {"/nonexistent-folder/kova:secret@library.sqlite", false},  // a file, not a server
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(ConnectionCarriesPassword(c.location) && IsPostgresLocation(c.location), c.refused);
    if (!c.refused) continue;
    StoreOutcome outcome;
    EXPECT_FALSE(OpenLibrary(c.location, outcome));
    EXPECT_EQ(outcome.status, StoreStatus::kFailed);
    EXPECT_EQ(StoreOutcomeText(outcome), kLibraryPasswordRefused);
    EXPECT_EQ(outcome.detail.find("secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace kova
