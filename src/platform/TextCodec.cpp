#include "platform/TextCodec.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "common/VskError.h"

namespace vsk {

struct TTextCodec::TImpl {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  ~TImpl() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

namespace {

bool IsUndefined1252(uint8_t b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsDoubleBytePage(int cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<int> ParseCodePage(const std::string& value) {
  std::string v = Upper(value);
  for (const char* prefix : {"WINDOWS-", "CP", "MS"}) {
    const std::string p(prefix);
    if (v.rfind(p, 0) == 0) {
      v = v.substr(p.size());
      break;
    }
  }
  if (v.empty() || v.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

TTextCodec::TTextCodec(int codePage) : impl_(std::make_unique<TImpl>()), codePage_(codePage) {
  name_ = "CP" + std::to_string(codePage);
  doubleByte_ = IsDoubleBytePage(codePage);
  // Never SHIFT_JIS: it lacks the vendor rows (NEC and IBM extensions) that
  // games written on Windows use.
  Open(name_);
}

TTextCodec::TTextCodec(const std::string& name) : impl_(std::make_unique<TImpl>()) {
  if (auto cp = ParseCodePage(name)) {
    codePage_ = *cp;
    name_ = "CP" + std::to_string(*cp);
    doubleByte_ = IsDoubleBytePage(*cp);
  } else {
    name_ = name;
  }
  Open(name_);
}

TTextCodec::~TTextCodec() = default;

void TTextCodec::Open(const std::string& iconvName) {
  impl_->cd = iconv_open("UTF-32LE", iconvName.c_str());
  if (impl_->cd == reinterpret_cast<iconv_t>(-1))
    throw EVskError("Unknown text encoding: " + iconvName);
}

bool TTextCodec::IsLeadByte(uint8_t b) const {
  if (!doubleByte_) return false;
  if (codePage_ == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return b >= 0x81 && b <= 0xFE;
}

size_t TTextCodec::CharLength(std::string_view text, size_t pos) const {
  if (pos + 1 < text.size() && IsLeadByte(static_cast<uint8_t>(text[pos]))) return 2;
  return 1;
}

char32_t TTextCodec::DecodeChar(std::string_view ch) const {
  if (ch.empty()) return 0xFFFD;
  const auto first = static_cast<uint8_t>(ch[0]);
  if (ch.size() == 1 && first < 0x80) return first;
  // Windows reads these five holes of 1252 as the C1 controls of the same
  // value; glibc refuses them, which would stop a whole string from decoding.
  if (codePage_ == 1252 && ch.size() == 1 && IsUndefined1252(first)) return first;
  iconv(impl_->cd, nullptr, nullptr, nullptr, nullptr);
  char in[4] = {};
  const size_t n = ch.size() < 4 ? ch.size() : 4;
  for (size_t i = 0; i < n; ++i) in[i] = ch[i];
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = n, ol = sizeof(out);
  if (iconv(impl_->cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || sizeof(out) - ol < 4)
    return 0xFFFD;
  const auto* u = reinterpret_cast<const unsigned char*>(out);
  return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24));
}

std::string TTextCodec::ToUtf8(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = CharLength(text, pos);
    AppendUtf8(out, DecodeChar(text.substr(pos, n)));
    pos += n;
  }
  return out;
}

std::string TTextCodec::FromUtf8(std::string_view text) const {
  iconv_t back = iconv_open((name_ + "//TRANSLIT").c_str(), "UTF-8");
  if (back == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  std::string in(text);
  char* ip = in.data();
  size_t il = in.size();
  std::vector<char> buf(in.size() * 4 + 8);
  while (il > 0) {
    char* op = buf.data();
    size_t ol = buf.size();
    const size_t r = iconv(back, &ip, &il, &op, &ol);
    out.append(buf.data(), op);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Skip one UTF-8 character the page cannot hold.
      out += '?';
      do {
        ++ip;
        --il;
      } while (il > 0 && (static_cast<unsigned char>(*ip) & 0xC0) == 0x80);
    }
  }
  iconv_close(back);
  return out;
}

int DetectCodePage(std::string_view s) {
  // Double-byte text has many trail bytes of 0x80 and above (all of
  // hiragana, most kanji) and many leads of the symbol and kana rows
  // (0x81..0x84); a Western text whose accented letters happen to be lead
  // bytes has them followed by plain letters. A byte that cannot start or
  // end a double-byte character settles it for 1252.
  size_t eastern = 0, western = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) continue;
    if (b >= 0xA1 && b <= 0xDF) continue;  // half-width katakana, one byte
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (!lead || i + 1 >= s.size()) return 1252;
    const auto t = static_cast<uint8_t>(s[i + 1]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return 1252;
    if (t >= 0x80 || b <= 0x84)
      ++eastern;
    else if (b >= 0xE0 && std::isalpha(t))
      ++western;
    ++i;
  }
  return eastern > 0 && eastern > 2 * western ? 932 : 1252;
}

std::string ChooseCodePage(const std::string& option, const std::string& iniValue, std::string_view sample) {
  if (!option.empty()) return option;
  if (!iniValue.empty()) return iniValue;
  return std::to_string(DetectCodePage(sample));
}

}  // namespace vsk
