// kova library ... from the outside: filling, browsing, the history in its
// three forms, the baseline, pruning, and records the tool saves going in.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "base/json.h"
#include "library/fleet.h"
#include "library_support/library_records.h"
#include "support/cli_fixture.h"
#include "support/files.h"
#include "support/run_program.h"

namespace kova {
namespace {
namespace fs = std::filesystem;

class LibraryCliTest : public KovaCliTest {
 protected:
  JsonValue Json(const std::vector<std::string>& args) {
    const ProgramResult r = Kova(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    JsonValue v;
    std::string error;
    EXPECT_TRUE(JsonValue::Parse(r.out, v, error)) << error << "\n" << r.out;
    return v;
  }
  int64_t Member(const JsonValue& v, const char* name) {
    const JsonValue* m = v.Find(name);
    return m ? m->AsInteger() : -1;
  }
};

TEST_F(LibraryCliTest, FillBrowseAndHistoryInEveryForm) {
  const std::string records = dir_ + "/records";
  const auto paths = WriteLibraryRecords(records, {3, 3, 0, ""});
  ASSERT_TRUE(fs::copy_file(paths[0], dir_ + "/copy.test"));
  fs::create_directories(records + "/bad");
  std::ofstream(records + "/bad/broken.test") << "nonsense";

  JsonValue added = Json({"library", "add", records, dir_ + "/copy.test", "--json"});
  EXPECT_EQ(Member(added, "added"), 9);
  EXPECT_EQ(Member(added, "new_paths"), 1);
  ASSERT_EQ(added.Find("problems")->Size(), 1u);
  EXPECT_EQ(added.Find("problems")->At(0).Find("reason")->AsString(), "not a record file");
  added = Json({"library", "add", records, "--json"});
  EXPECT_EQ(Member(added, "unchanged"), 9);
  EXPECT_EQ(Member(added, "added"), 0);

  const JsonValue stats = Json({"library", "stats", "--json"});
  EXPECT_EQ(Member(stats, "cts"), 3);
  EXPECT_EQ(Member(stats, "records"), 9);
  EXPECT_EQ(Member(stats, "files"), 10);

  EXPECT_EQ(Json({"library", "cts", "--json"}).Size(), 3u);
  EXPECT_EQ(Json({"library", "cts", "--search", "station 1", "--json"}).Size(), 1u);

  const JsonValue h = Json({"library", "history", "sn00001", "--tap", "X1-X5", "--json"});
  EXPECT_EQ(h.Find("serialnumber")->AsString(), "SN00001");
  const JsonValue& tests = *h.Find("tests");
  ASSERT_EQ(tests.Size(), 3u);
  EXPECT_TRUE(tests.At(0).Find("vs_baseline")->Find("rct75_percent")->IsNull());
  EXPECT_FALSE(tests.At(2).Find("vs_baseline")->Find("rct75_percent")->IsNull());
  EXPECT_FALSE(tests.At(2).Find("vs_previous")->Find("excitation_percent")->IsNull());

  const ProgramResult csv = Kova({"library", "history", "SN00001", "--csv"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("Date,Test,Knee V,", 0), 0u) << csv.out;
  EXPECT_NE(csv.out.find("Rct 75\xc2\xb0"
                         "C"),
            std::string::npos);                                    // UTF-8
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 7);  // header + 2 taps x 3

  const ProgramResult text = Kova({"library", "history", "SN00001", "--tap", "X1-X5"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("KOVA SIM SN00001, STATION 1, FEEDER 1"), std::string::npos);
}

// Every filter and order of the fleet picks from the whole fleet what its
// rule says; CSV has the same CTs; words that are no state, column or day
// are refused.
TEST_F(LibraryCliTest, TheFleetFiltersSortsAndPrints) {
  WriteLibraryRecords(dir_ + "/records", {14, 3, 0, ""});
  Json({"library", "add", dir_ + "/records", "--json"});
  const JsonValue all = Json({"library", "fleet", "--json"});
  ASSERT_EQ(Member(all, "total"), 14);
  using Ct = const JsonValue&;
  auto text = [](Ct ct, const char* name) { return ct.Find(name)->AsString(); };
  std::map<std::string, int> rank;
  for (FleetState s : {FleetState::kNone, FleetState::kOk, FleetState::kWarn, FleetState::kAlarm,
                       FleetState::kFail})
    rank[FleetStateText(s)] = static_cast<int>(s);
  struct Case {
    std::vector<std::string> args;
    std::function<bool(Ct)> picks;
    size_t first = 0, count = 14;  // of the picked, in serial order unless...
    bool by_state = false;         // worst first
  };
  const Case cases[] = {
      {{}, [](Ct) { return true; }},
      {{"--search", "sn0001"}, [&](Ct c) { return text(c, "serial").rfind("SN0001", 0) == 0; }},
      {{"--station", "station 1"}, [&](Ct c) { return text(c, "station") == "STATION 1"; }},
      {{"--circuit", " Feeder 3"}, [&](Ct c) { return text(c, "circuit") == "FEEDER 3"; }},
      {{"--state", "warn"}, [&](Ct c) { return rank[text(c, "state")] >= 2; }},
      {{"--state", "ALARM"}, [&](Ct c) { return rank[text(c, "state")] >= 3; }},
      {{"--overdue", "--today", "2017-06-15"}, [&](Ct c) { return text(c, "due") < "2017-06-15"; }},
      {{"--due-within", "100", "--today", "2017-03-01"},
       [&](Ct c) { return text(c, "due") <= "2017-06-09"; }},
      {{"--tested-from", "2012-01-01", "--tested-to", "2012-03-31"},
       [&](Ct c) { return text(c, "last_test") <= "2012-03-31"; }},
      {{"--limit", "4", "--offset", "3"}, [](Ct) { return true; }, 3, 4},
      {{"--sort", "state", "--descending"}, [](Ct) { return true; }, 0, 14, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"library", "fleet", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const JsonValue got = Json(args);
    std::vector<std::string> want;
    std::vector<std::pair<int, std::string>> ranked;
    for (size_t i = 0; i < all.Find("cts")->Size(); ++i) {
      Ct ct = all.Find("cts")->At(i);
      if (!c.picks(ct)) continue;
      want.push_back(text(ct, "serial"));
      ranked.push_back({-rank[text(ct, "state")], text(ct, "serial")});
    }
    if (c.by_state) {
      std::stable_sort(ranked.begin(), ranked.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      want.clear();
      for (const auto& r : ranked) want.push_back(r.second);
    }
    EXPECT_EQ(Member(got, "total"), static_cast<int64_t>(want.size())) << args.back();
    want = std::vector<std::string>(want.begin() + std::min(c.first, want.size()),
                                    want.begin() + std::min(c.first + c.count, want.size()));
    std::vector<std::string> serials;
    for (size_t i = 0; i < got.Find("cts")->Size(); ++i)
      serials.push_back(text(got.Find("cts")->At(i), "serial"));
    EXPECT_EQ(serials, want) << args.back();
  }
  // Something for the filters to pick: the sample's fleet is not all OK.
  EXPECT_LT(Member(Json({"library", "fleet", "--state", "warn", "--json"}), "total"), 14);

  const ProgramResult csv = Kova({"library", "fleet", "--csv", "--sort", "due"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("serial,manufacturer,station,circuit,model,records,taps,first_test,"
                          "last_test,state,verdict,due,overdue\r\n",
                          0),
            0u)
      << csv.out;
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 15);
  const ProgramResult table = Kova({"library", "fleet", "--station", "STATION 2"});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_NE(table.out.find("SN00002"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find(" of 2 CTs"), std::string::npos) << table.out;

  // The fleet report: ".pdf" added, an existing file kept without
  // --overwrite, the library file itself never written over.
  const ProgramResult pdf =
      Kova({"library", "fleet", "--state", "warn", "--pdf", dir_ + "/fleet report"});
  ASSERT_EQ(pdf.exit_code, 0) << pdf.err;
  const std::string pages = RunProgram("/usr/bin/pdftotext", {dir_ + "/fleet report.pdf", "-"}).out;
  for (const char* expected : {"Fleet: state WARN or worse", "States per station", "Page 1 of 1"})
    EXPECT_NE(pages.find(expected), std::string::npos) << expected << "\n" << pages;
  EXPECT_NE(Kova({"library", "fleet", "--pdf", dir_ + "/fleet report.pdf"}).exit_code, 0);
  EXPECT_EQ(
      Kova({"library", "fleet", "--pdf", dir_ + "/fleet report.pdf", "--overwrite"}).exit_code, 0);

  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--state", "bad"},
                                              {"--sort", "colour"},
                                              {"--today", "2017-02-30"},
                                              {"--overdue", "--due-within", "5"},
                                              {"--csv", "--json"},
                                              {"--csv", "--pdf", dir_ + "/x.pdf"}}) {
    std::vector<std::string> args = {"library", "fleet"};
    args.insert(args.end(), bad.begin(), bad.end());
    const ProgramResult r = Kova(args);
    EXPECT_NE(r.exit_code, 0) << bad[0];
    EXPECT_TRUE(r.out.empty()) << bad[0] << ": " << r.out;
  }
}

TEST_F(LibraryCliTest, BaselinePruneAndFailures) {
  const std::string records = dir_ + "/records";
  const auto paths = WriteLibraryRecords(records, {1, 3, 0, ""});
  ASSERT_EQ(Kova({"library", "add", records}).exit_code, 0);

  ASSERT_EQ(Kova({"library", "baseline", paths[1]}).exit_code, 0);
  JsonValue h = Json({"library", "history", "SN00000", "--tap", "X1-X5", "--json"});
  EXPECT_TRUE(h.Find("tests")->At(1).Find("baseline")->AsBool());
  EXPECT_TRUE(h.Find("tests")->At(1).Find("vs_baseline")->Find("ratio_turns")->IsNull());

  fs::remove(paths[2]);
  EXPECT_EQ(Member(Json({"library", "prune", "--json"}), "removed_files"), 1);
  h = Json({"library", "history", "SN00000", "--tap", "X1-X5", "--json"});
  EXPECT_EQ(h.Find("tests")->Size(), 2u);

  struct Failure {
    std::vector<std::string> args;
    std::string message;
  } failures[] = {
      {{"library", "history", "NOPE"}, "No CT with serial number \"NOPE\""},
      {{"library", "history", "SN00000", "--manufacturer", "OTHER"},
       "No CT of manufacturer \"OTHER\" with serial number \"SN00000\""},
      {{"library", "cts", "--limit", "0"}, "not in range 1 to 1000000"},
      {{"library", "baseline", paths[2]}, "no such file"},
      {{"library", "baseline", dir_ + "/other.test"}, "no such file"},
      {{"library", "stats", "--library", dir_ + "/no/such/dir/\x01/x.sqlite"}, ""},
      {{"library", "stats", "--library", "postgresql:///nodb?host=" + dir_ + "/nosocket"},
       "Cannot open the library"},
      // Reading never makes a library; a server is never taken for a file.
      {{"library", "stats", "--library", dir_ + "/typo.sqlite"}, "No library at"},
      {{"library", "history", "SN00000", "--library", dir_ + "/typo/lib.sqlite"}, "No library at"},
      {{"library", "baseline", paths[0], "--library", dir_ + "/typo.sqlite"}, "No library at"},
      {{"library", "prune", "--library", dir_ + "/typo.sqlite"}, "No library at"},
      {{"library", "stats", "--library", "postgresql://u:s3cret@%2Ftmp%zz/kova"},
       "postgresql://u:****@%2Ftmp%zz/kova cannot be read"},
      {{"library", "stats", "--library", "POSTGRESQL://u:s3cret@localhost/kova"}, "password"},
      {{"library", "cts", "--library", " host=/tmp password=s3cret"}, "password"},
  };
  for (const Failure& f : failures) {
    const ProgramResult r = Kova(f.args);
    EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
    if (f.message.empty()) continue;         // only that it does not crash
    EXPECT_NE(r.exit_code, 0) << f.args[1];  // 1, or the option parser's own
    EXPECT_NE(r.err.find(f.message), std::string::npos) << r.err;
  }
  for (const char* made : {"typo.sqlite", "typo", "POSTGRESQL:", " host=", "kova-library.sqlite"})
    EXPECT_EQ(fs::exists(dir_ + "/" + made), std::string(made) == "kova-library.sqlite") << made;
}

// A named path that cannot be read, and output that cannot be written, end
// with a message and a failing exit; no display is ever needed.
TEST_F(LibraryCliTest, FailuresAreNeverReportedAsSuccess) {
  const std::string records = dir_ + "/records";
  WriteLibraryRecords(records, {1, 2, 0, ""});
  ProgramResult r = Kova({"library", "add", records, dir_ + "/missing.test"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(dir_ + "/missing.test: no such file"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Added 2"), std::string::npos) << r.out;

  const std::string kova = BuiltProgram("kova");
  for (const std::string& command :
       {std::string("library stats"), std::string("library history SN00000 --csv"),
        std::string("library cts --json"), std::string("--help")}) {
    SCOPED_TRACE(command);
    r = RunProgram("/bin/sh", {"-c", kova + " " + command + " >/dev/full"}, env_);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find("Cannot write the output: No space left on device"), std::string::npos)
        << r.err;
  }

  for (const char* platform :
       {"QT_QPA_PLATFORM=", "QT_QPA_PLATFORM=wayland", "QT_QPA_PLATFORM=xcb"}) {
    SCOPED_TRACE(platform);
    std::vector<std::string> env = env_;
    env.insert(env.end(), {platform, "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(RunProgram(kova, {"--help"}, env).exit_code, 0);
    r = RunProgram(kova, {"library", "stats"}, env);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Records: 2"), std::string::npos) << r.out;
    r = RunProgram(BuiltProgram("hmReportExport"), {}, env);
    EXPECT_GT(r.exit_code, 0) << r.err;  // its usage, not a crash
    EXPECT_LT(r.exit_code, 128) << r.err;
  }
}

// A record's text and a profile's member names reach the terminal with
// their control bytes shown, never obeyed.
TEST_F(LibraryCliTest, ControlBytesNeverReachTheTerminal) {
  auto rec = MakeSampleRecord(1, 1);
  rec->serialnumber = "SN\x1b]0;owned\x07\x9b";
  Reencode(*rec);
  const std::string path = dir_ + "/hostile.test";
  ASSERT_TRUE(rec->WriteRecordFile(path));
  std::ofstream(dir_ + "/profile.json")
      << R"({"class":"5P","isr":1,"alf":20,"burden_va":10,"\u001b[2J":1})";
  const std::vector<std::vector<std::string>> commands = {
      {"record", "show", path},
      {"library", "add", path},
      {"library", "cts"},
      {"record", "assess", path, "--profile", dir_ + "/profile.json"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[1]);
    const ProgramResult r = Kova(args);
    for (const std::string* text : {&r.out, &r.err})
      for (unsigned char c : *text) EXPECT_TRUE(c >= 0x20 || c == '\n' || c == '\t') << int(c);
    EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos);
  }
  EXPECT_NE(Kova({"library", "cts"}).out.find("SN\\x1B]0;owned\\x07"), std::string::npos);
  const ProgramResult assess =
      Kova({"record", "assess", path, "--profile", dir_ + "/profile.json"});
  EXPECT_NE(assess.err.find("\\x1B[2J"), std::string::npos) << assess.err;
}

TEST_F(LibraryCliTest, ARecordTheToolSavesIsFiled) {
  const auto paths = WriteLibraryRecords(dir_ + "/in", {1, 1, 4, ""});
  const std::string out = dir_ + "/saved/converted.test";
  fs::create_directories(dir_ + "/saved");
  const ProgramResult r = Kova({"record", "convert", paths[0], "-o", out});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The library beside the tool's own settings file.
  ASSERT_TRUE(fs::exists(dir_ + "/kova-library.sqlite"));
  const JsonValue h = Json({"library", "history", "SN00004", "--json"});
  ASSERT_EQ(h.Find("tests")->Size(), 2u);
  EXPECT_EQ(h.Find("tests")->At(0).Find("file")->AsString(), out);
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// SIGTERM (a service manager or `kill` stopping the tool) cancels an import
// as Ctrl-C does: the records read until then are filed, the tool ends as
// stopped by the signal, and the next import adds exactly the rest.
TEST_F(LibraryCliTest, SigtermStopsAnImportAndTheLibraryStaysWhole) {
  const std::string records = dir_ + "/records";
  const size_t total = WriteLibraryRecords(records, {400, 2, 0, ""}).size();
  const std::string library = dir_ + "/kova-library.sqlite";  // beside the settings
  const std::string out = dir_ + "/add.out", err = dir_ + "/add.err";
  const pid_t pid =
      StartProgram(BuiltProgram("kova"), {"library", "add", records, "--json"}, env_, out, err);
  ASSERT_GT(pid, 0);
  // The signal is caught from before the library is opened.
  for (int i = 0; i < 1000 && !fs::exists(library); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(fs::exists(library)) << Slurp(err);
  // Usually part of the way through; the whole import takes some 10 times longer
  // here, and one stopped before its first file must be as consistent.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_NE(Slurp(err).find("Import cancelled"), std::string::npos) << Slurp(err);
  JsonValue first;
  std::string error;
  ASSERT_TRUE(JsonValue::Parse(Slurp(out), first, error)) << error;
  EXPECT_TRUE(first.Find("cancelled")->AsBool());
  const int64_t filed = Member(first, "added");
  EXPECT_LT(filed, static_cast<int64_t>(total));

  // What the summary said went in is in, and the rest follows.
  EXPECT_EQ(Member(Json({"library", "stats", "--json"}), "records"), filed);
  const JsonValue second = Json({"library", "add", records, "--json"});
  EXPECT_EQ(Member(second, "unchanged"), filed);
  EXPECT_EQ(Member(second, "added"), static_cast<int64_t>(total) - filed);
  EXPECT_FALSE(second.Find("cancelled")->AsBool());
}

}  // namespace
}  // namespace kova
