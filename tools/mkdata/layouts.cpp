// SPDX-License-Identifier: MIT
// Writes a file set to disk in one of the folder layouts the asset view understands.
#include "tools/mkdata/layouts.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace mkdata {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s) {
  // toupper is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The kind folder of a file: sheets in PL8, films in SMK, the rest in HD.
const char* installation_folder(const std::string& name) {
  // Upper-casing makes the match ignore case. Other extensions, such as .256 and .dat, fall
  // through to HD.
  const std::string ext = name.size() > 4 ? upper(name.substr(name.size() - 4)) : "";
  return ext == ".PL8" ? "PL8" : ext == ".SMK" ? "SMK" : "HD";
}

bool write_file(const fs::path& path, const Bytes& data, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // The error code is tested, not the return value, because create_directories also returns false
  // when the folder already exists.
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  // Flushing first brings buffered write errors into the stream state. The one test below also
  // catches a failed open, since writing to a failed stream does nothing.
  out.flush();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

bool write_text(const fs::path& path, const std::string& text, std::string& error) {
  return write_file(path, Bytes(text.begin(), text.end()), error);
}

// An installation: data files in base/HD, sprite sheets and films in their kind folders.
bool write_installation(const FileSet& files, const fs::path& base, std::string& error) {
  // For example, regions.dat becomes HD/REGIONS.DAT. The first failure stops the loop and leaves
  // the files already written in place.
  for (const OutFile& f : files) {
    fs::path dir = base / installation_folder(f.name);
    if (!write_file(dir / upper(f.name), f.data, error)) return false;
  }
  return true;
}

// Objects are named by their content, so equal files are stored once.
std::string object_name(const Bytes& data, const std::string& game_name) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, data.data(), uInt(data.size()));
  // The extension is part of the object name, so equal bytes under different extensions are stored
  // separately. A 5440-byte .pl8 sheet is named by eight CRC digits followed by "-1540.pl8", the
  // size being in hex.
  std::string ext = game_name.substr(game_name.rfind('.') + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%08lx-%zx.%s", static_cast<unsigned long>(crc), data.size(), ext.c_str());
  return buf;
}

bool write_pack(const FileSet& files, const fs::path& base, std::string& error) {
  std::string index = "Q7PACK1\nDEFAULT_LANGUAGE\ten\nPROFILE\ten\tbase\nCOMPONENT\tbase\n";
  std::string map;
  std::set<std::string> stored;
  for (const OutFile& f : files) {
    std::string object = object_name(f.data, f.name);
    // insert reports false for an object already stored, which skips the write; the file still
    // gets its own line in the index and the map.
    if (stored.insert(object).second && !write_file(base / "OBJECTS" / object, f.data, error)) return false;
    index += "FILE\t" + f.name + "\t" + object + "\n";
    // Map paths are relative to ACTIVE-en, where the map lies, so they climb one level to reach
    // OBJECTS.
    map += f.name + "\t../OBJECTS/" + object + "\n";
  }
  // Written after all objects, so a failed object write ends the run before either list names it.
  return write_text(base / "Q7PACK.IDX", index, error) &&
         write_text(base / "ACTIVE-en" / ".q7-object-map", map, error);
}

}  // namespace

// Names are matched in lower case only, and layout keeps its value when the name is unknown.
bool parse_layout(const std::string& name, Layout& layout) {
  if (name == "plain")
    layout = Layout::PLAIN;
  else if (name == "dos")
    layout = Layout::DOS;
  else if (name == "win95")
    layout = Layout::WIN95;
  else if (name == "objectmap")
    layout = Layout::OBJECT_MAP;
  else
    return false;
  return true;
}

bool write_layout(const FileSet& files, Layout layout, const std::string& out_dir, std::string& error) {
  fs::path base(out_dir);
  switch (layout) {
    case Layout::PLAIN:
      for (const OutFile& f : files)
        if (!write_file(base / f.name, f.data, error)) return false;
      return true;
    case Layout::DOS:
      return write_installation(files, base, error);
    case Layout::WIN95:
      return write_installation(files, base / "Q7WIN95", error);
    case Layout::OBJECT_MAP:
      return write_pack(files, base, error);
  }
  // Reached only by a value outside the enum, as every named layout returns above.
  return false;
}

}  // namespace mkdata
