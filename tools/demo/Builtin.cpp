#include "Builtin.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Art.h"
#include "DemoWriter.h"
#include "Sounds.h"

namespace demo {

namespace {

void Array(std::ostringstream& out, const char* name, const std::vector<uint8_t>& bytes) {
  out << "const uint8_t " << name << "[" << bytes.size() << "] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 20 == 0) out << "\n   ";
    out << ' ' << int(bytes[i]) << ',';
  }
  out << "\n};\n";
}

std::vector<uint8_t> Sound(const std::string& name) {
  for (const auto& s : AllSounds())
    if (s.name == name) return s.bytes;
  throw std::runtime_error("no demo sound " + name);
}

}  // namespace

void WriteBuiltinAssets(const std::filesystem::path& file) {
  std::ostringstream out;
  out << "// Written by vsk_demo --builtin; do not edit.\n"
         "#include \"shell/BuiltinAssets.h\"\n\n#include <cstddef>\n\n"
         "namespace vsk {\n\nnamespace {\n\n";
  Array(out, "kSystem", TDemoWriter::PictureBytes(DrawSystem()));
  Array(out, "kSystem2", TDemoWriter::PictureBytes(DrawSystem2()));
  const char* sounds[] = {"Cursor", "Decision", "Cancel", "Buzzer"};
  for (const char* s : sounds) Array(out, (std::string("k") + s).c_str(), Sound(s));
  out << "\ntemplate <std::size_t N>\nstd::vector<uint8_t> Bytes(const uint8_t (&a)[N]) { return {a, a + N}; }\n\n"
         "}  // namespace\n\n"
         "std::vector<uint8_t> BuiltinSystemPicture() { return Bytes(kSystem); }\n"
         "std::vector<uint8_t> BuiltinSystem2Picture() { return Bytes(kSystem2); }\n"
         "std::vector<uint8_t> BuiltinInterfaceSound(int which) {\n"
         "  switch (which) {\n"
         "    case 0: return Bytes(kCursor);\n"
         "    case 1: return Bytes(kDecision);\n"
         "    case 2: return Bytes(kCancel);\n"
         "    case 3: return Bytes(kBuzzer);\n"
         "    default: return {};\n"
         "  }\n"
         "}\n\n"
         "}  // namespace vsk\n";
  const std::string text = out.str();
  {
    std::ifstream in(file, std::ios::binary);
    if (in && std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == text) return;
  }
  std::filesystem::create_directories(file.parent_path());
  std::ofstream o(file, std::ios::binary | std::ios::trunc);
  o << text;
  if (!o) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace demo
