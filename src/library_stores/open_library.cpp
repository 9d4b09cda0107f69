#include "library_stores/open_library.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "app/library_settings.h"
#include "base/codepage.h"
#include "base/file_io.h"
#include "library_stores/postgres_connection.h"
#include "library_stores/sqlite_connection.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && Blank(s[a])) ++a;
  while (b > a && Blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

constexpr const char* kMask = "****";

// "scheme://user:secret@host/db?password=secret" with both secrets masked.
// Read by hand, not by libpq, so that a URI libpq refuses is masked too.
std::string MaskUri(std::string s) {
  const size_t start = s.find("://") + 3;
  size_t query = s.find('?', start);
  if (query == std::string::npos) query = s.size();
  const size_t at = query > start ? s.rfind('@', query - 1) : std::string::npos;
  if (at != std::string::npos && at >= start) {
    const size_t colon = s.find(':', start);
    if (colon < at && colon + 1 < at) {
      s.replace(colon + 1, at - colon - 1, kMask);
      query = s.find('?', start);
      if (query == std::string::npos) query = s.size();
    }
  }
  for (size_t p = query; p < s.size();) {
    const size_t end = std::min(s.find('&', p + 1), s.size());
    const size_t eq = s.find('=', p + 1);
    if (eq < end && Lower(Trimmed(s.substr(p + 1, eq - p - 1))) == "password" && eq + 1 < end) {
      s.replace(eq + 1, end - eq - 1, kMask);
      p = eq + 1 + std::string(kMask).size();
    } else {
      p = end;
    }
  }
  return s;
}

// "host=db password='a secret' dbname=x" with the password's value masked,
// its quotes and escapes read as libpq reads them.
std::string MaskKeywords(const std::string& s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t key_start = i;
    while (i < s.size() && s[i] != '=' && !Blank(s[i])) ++i;
    const std::string key = s.substr(key_start, i - key_start);
    while (i < s.size() && Blank(s[i])) ++i;
    if (i >= s.size() || s[i] != '=') {
      out += s.substr(key_start, i - key_start);
      if (i == key_start) out += s[i++];
      continue;
    }
    ++i;
    while (i < s.size() && Blank(s[i])) ++i;
    const size_t value_start = i;
    if (i < s.size() && s[i] == '\'') {
      for (++i; i < s.size() && s[i] != '\''; ++i)
        if (s[i] == '\\') ++i;
      if (i < s.size()) ++i;
    } else {
      for (; i < s.size() && !Blank(s[i]); ++i)
        if (s[i] == '\\') ++i;
    }
    i = std::min(i, s.size());
    out += s.substr(key_start, value_start - key_start);
    out += Lower(key) == "password" && i > value_start ? std::string(kMask)
                                                       : s.substr(value_start, i - value_start);
  }
  return out;
}

bool MayWrite(const std::string& path) {
#ifdef _WIN32
  return _access(path.c_str(), 2) == 0;
#else
  return ::access(path.c_str(), W_OK) == 0;
#endif
}

StoreOutcome Failed(StoreStatus status, const std::string& detail) {
  StoreOutcome out;
  out.status = status;
  out.detail = detail;
  return out;
}

}  // namespace

std::string DefaultLibraryLocation() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  fs::path folder;
  if (!env("KOVA_SETTINGS").empty()) {
    folder = fs::path(env("KOVA_SETTINGS")).parent_path();
  } else {
#ifdef _WIN32
    folder = fs::path(env("LOCALAPPDATA")) / "kova";
#else
    folder = !env("XDG_DATA_HOME").empty() ? fs::path(env("XDG_DATA_HOME")) / "kova"
                                           : fs::path(env("HOME")) / ".local/share/kova";
#endif
  }
  return (folder / kLibraryFileName).string();
}

std::string ChooseLibraryLocation(const std::string& given, const std::string& setting) {
  return !given.empty() ? given : !setting.empty() ? setting : DefaultLibraryLocation();
}

std::string ConfiguredLibraryLocation(const SettingsStore& settings, const std::string& given) {
  return ChooseLibraryLocation(given, LoadLibrarySettings(settings).location);
}

const char* const kLibraryPasswordRefused =
    "The PostgreSQL library location carries a password, which the program does not take:"
    " leave it out of the location and give it through libpq's password file (.pgpass, or"
    " PGPASSFILE), a service file (pg_service.conf with service=NAME) or the PGPASSWORD"
    " environment variable.";

std::string ShownLibraryLocation(const std::string& location) {
  const std::string t = Trimmed(location);
  if (t.find("://") != std::string::npos) return MaskUri(t);
  if (t.find('=') != std::string::npos) return MaskKeywords(t);
  return t;
}

LibraryLocation ParseLibraryLocation(const std::string& location) {
  LibraryLocation where;
  where.text = Trimmed(location);
  where.shown = ShownLibraryLocation(location);
  if (!IsPostgresLocation(where.text)) {
    if (where.text.find("://") != std::string::npos || where.text.find('=') != std::string::npos)
      where.error = "The library location " + where.shown +
                    " is neither a postgresql:// URI nor the path of a library file";
    return where;
  }
  where.kind = LibraryLocation::Kind::kPostgres;
  const size_t scheme = where.text.find("://");
  if (scheme != std::string::npos)  // libpq knows the scheme in small letters only
    where.text = Lower(where.text.substr(0, scheme)) + where.text.substr(scheme);
  bool password = false;
  if (!ReadConnectionText(where.text, password))
    // A keyword list libpq cannot read cannot be masked with certainty.
    where.error = "The PostgreSQL library location " +
                  (scheme != std::string::npos ? where.shown + " " : std::string()) +
                  "cannot be read as a connection URI or keyword list";
  else if (password || ShownLibraryLocation(where.text) != where.text)
    where.error = kLibraryPasswordRefused;
  return where;
}

std::unique_ptr<SqlRecordStore> OpenLibrary(const std::string& location, StoreOutcome& outcome,
                                            LibraryUse use, const LibraryWaits& waits,
                                            std::function<void(const std::string&)> say_waiting) {
  const LibraryLocation where = ParseLibraryLocation(location);
  const std::string shown = SystemNameToCp1252(where.shown);
  if (!where.error.empty()) {
    // Refused before connecting: the words never hold the location's secret.
    outcome = Failed(StoreStatus::kFailed, SystemNameToCp1252(where.error));
    return nullptr;
  }
  std::string why;
  std::unique_ptr<SqlConnection> connection;
  if (where.kind == LibraryLocation::Kind::kPostgres) {
    PostgresWaits limits;
    limits.connect = waits.connect;
    if (use == LibraryUse::kRead || use == LibraryUse::kReadOnly)
      limits.statement = waits.read, limits.lock = waits.lock;
    connection = OpenPostgresConnection(where.text, why, limits);
    // The server itself refuses every change of this session.
    if (connection && use == LibraryUse::kReadOnly &&
        !connection->Exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", {}, nullptr)) {
      why = "cannot make the session read-only (" + connection->LastErrorText() + ")";
      connection.reset();
    }
  } else {
    const fs::path path(where.text);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      outcome = Failed(StoreStatus::kFailed,
                       "Cannot open the library " + shown + ": it is not a library file");
      return nullptr;
    }
    const bool there = fs::exists(status);
    if (!there && use != LibraryUse::kFile) {
      outcome = Failed(StoreStatus::kMissing, "No library at \"" + shown + "\"");
      return nullptr;
    }
    std::string folder = path.parent_path().string();
    if (!there && !folder.empty()) MakeFolders(folder);
    if (folder.empty()) folder = ".";
    // SQLite writes beside the file (journal, -wal, -shm): a folder that may
    // not be written holds a library to read only.
    const SqliteOpen mode =
        !there ? SqliteOpen::kCreate
        : use != LibraryUse::kReadOnly && MayWrite(where.text) && MayWrite(folder)
            ? SqliteOpen::kExisting
            : SqliteOpen::kReadOnly;
    SqliteBusyWait busy;
    busy.busy_seconds = waits.busy;
    busy.say_waiting = say_waiting ? std::move(say_waiting) : [](const std::string& text) {
      std::cerr << text << std::endl;
    };
    connection = OpenSqliteConnection(where.text, why, mode, std::move(busy));
  }
  if (!connection) {
    outcome = Failed(StoreStatus::kFailed, "Cannot open the library " + shown + ": " + why);
    return nullptr;
  }
  auto store = std::make_unique<SqlRecordStore>(std::move(connection));
  outcome = store->Open();
  if (!outcome.ok()) return nullptr;
  return store;
}

std::unique_ptr<SqlRecordStore> OpenConfiguredLibrary(const SettingsStore& settings,
                                                      const std::string& given, LibraryUse use,
                                                      StoreOutcome& outcome) {
  const LibrarySettings ls = LoadLibrarySettings(settings);
  return OpenLibrary(ChooseLibraryLocation(given, ls.location), outcome, use, ls.waits);
}

}  // namespace kova
