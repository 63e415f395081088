/*
 * Converts game text between a code page's bytes and UTF-8, and settles which page applies.
 * CodePageRules gives the lead-byte table that splits text into characters; ToUtf8 takes them one
 * by one through DecodeChar, which asks iconv, and AppendUtf8. A codec's iconv handle carries
 * conversion state that even the const DecodeChar changes, so one codec must not decode on two
 * threads at once. ChooseCodePageFrom yields the page as text, a form the codec's name constructor
 * accepts.
 */
#include "platform/TextCodec.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "common/Translate.h"
#include "common/VskError.h"

namespace vsk {

struct TTextCodec::TImpl {
  // -1 is the value iconv_open returns on failure. Starting from it lets the destructor skip the
  // close when Open throws and no handle exists.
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

// 0x80 and 0xFF never lead, on any page. TCodePageRules::IsDoubleByte() looks only at Lead[0x81],
// so a double-byte page added here must have that byte set.
TCodePageRules MakeRules(int cp) {
  TCodePageRules r;
  r.CodePage = cp;
  for (int b = 0x81; b <= 0xFE; ++b) {
    bool lead = false;
    if (cp == 932)
      lead = b <= 0x9F || (b >= 0xE0 && b <= 0xFC);
    else if (cp == 936 || cp == 949 || cp == 950)
      lead = true;
    r.Lead[size_t(b)] = lead;
  }
  return r;
}

}  // namespace

// The tables are function statics, so the references stay valid until the program exits and a
// codec can keep a plain pointer to one. An unlisted page gets the shared table whose CodePage is
// 0, not the number asked for.
const TCodePageRules& CodePageRules(int codePage) {
  static const TCodePageRules p932 = MakeRules(932), p936 = MakeRules(936), p949 = MakeRules(949),
                              p950 = MakeRules(950);
  switch (codePage) {
    case 932: return p932;
    case 936: return p936;
    case 949: return p949;
    case 950: return p950;
    default: break;
  }
  // Single-byte pages differ only in the number they carry.
  static const TCodePageRules single[] = {MakeRules(1250), MakeRules(1251), MakeRules(1252), MakeRules(1253),
                                          MakeRules(1254), MakeRules(1257)};
  for (const auto& r : single)
    if (r.CodePage == codePage) return r;
  static const TCodePageRules other = MakeRules(0);
  return other;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogates and values past the end of Unicode have no valid UTF-8 form, so they become U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC comes out as E2 82 AC: the top 4 bits give 2, the middle 6 give 0x02 and the low 6
    // give 0x2C.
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
  // The usual names of the double-byte pages stand for the Windows pages:
  // games written on Windows use their vendor rows, and their lead bytes
  // must split the text.
  static const std::pair<const char*, int> kNames[] = {
      {"SHIFT_JIS", 932}, {"SHIFT-JIS", 932}, {"SJIS", 932},     {"GBK", 936},
      {"GB2312", 936},    {"BIG5", 950},      {"EUC-KR", 949},   {"UHC", 949},
  };
  for (const auto& [name, page] : kNames)
    if (v == name) return page;
  // At most one prefix is removed: "windows-1252" leaves "1252", and "cp932" leaves "932".
  for (const char* prefix : {"WINDOWS-", "CP", "MS"}) {
    const std::string p(prefix);
    if (v.rfind(p, 0) == 0) {
      v = v.substr(p.size());
      break;
    }
  }
  // Five digits at most keep n within 99999, so the sum below cannot overflow. "UTF-8" passes the
  // length test but fails at its first letter, and so stays an iconv name.
  if (v.empty() || v.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

TTextCodec::TTextCodec(int codePage)
    : impl_(std::make_unique<TImpl>()), codePage_(codePage), rules_(&CodePageRules(codePage)) {
  name_ = "CP" + std::to_string(codePage);
  // Never SHIFT_JIS: it lacks the vendor rows (NEC and IBM extensions) that
  // games written on Windows use.
  Open(name_);
}

// A name that is no page number keeps codePage_ at 0 and the table without lead bytes, so its text
// is split byte by byte.
TTextCodec::TTextCodec(const std::string& name) : impl_(std::make_unique<TImpl>()), rules_(&CodePageRules(0)) {
  if (auto cp = ParseCodePage(name)) {
    codePage_ = *cp;
    name_ = "CP" + std::to_string(*cp);
    rules_ = &CodePageRules(*cp);
  } else {
    name_ = name;
  }
  Open(name_);
}

TTextCodec::~TTextCodec() = default;

void TTextCodec::Open(const std::string& iconvName) {
  // UTF-32LE fixes the byte order and adds no byte order mark, which lets DecodeChar put four
  // bytes together the same way on any machine.
  impl_->cd = iconv_open("UTF-32LE", iconvName.c_str());
  if (impl_->cd == reinterpret_cast<iconv_t>(-1))
    throw EVskError("Unknown text encoding: " + iconvName);
}

char32_t TTextCodec::DecodeChar(std::string_view ch) const {
  if (ch.empty()) return 0xFFFD;
  const auto first = static_cast<uint8_t>(ch[0]);
  // ASCII bytes skip iconv, so they mean the same on every page.
  if (ch.size() == 1 && first < 0x80) return first;
  // Windows reads these five holes of 1252 as the C1 controls of the same
  // value; glibc refuses them, which would stop a whole string from decoding.
  if (codePage_ == 1252 && ch.size() == 1 && IsUndefined1252(first)) return first;
  // Returns the handle to its initial state, so that a character that failed earlier cannot affect
  // this one.
  iconv(impl_->cd, nullptr, nullptr, nullptr, nullptr);
  char in[4] = {};
  const size_t n = ch.size() < 4 ? ch.size() : 4;
  for (size_t i = 0; i < n; ++i) in[i] = ch[i];
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = n, ol = sizeof(out);
  // Input left over or less than one whole code point written counts as undecodable, as for a lead
  // byte alone at the end of the text. The buffer has room for two code points, but only the first
  // is returned.
  if (iconv(impl_->cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || sizeof(out) - ol < 4)
    return 0xFFFD;
  const auto* u = reinterpret_cast<const unsigned char*>(out);
  // The top byte is widened to unsigned before the shift, since 24 places could overflow a signed
  // int.
  return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24));
}

std::string TTextCodec::ToUtf8(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  // CharLength is at least 1, so the loop always advances. A bad character costs one U+FFFD and
  // the rest still decodes.
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = CharLength(text, pos);
    AppendUtf8(out, DecodeChar(text.substr(pos, n)));
    pos += n;
  }
  return out;
}

std::string TTextCodec::FromUtf8(std::string_view text) const {
  // The member handle only converts from the page, so the way back needs its own. //TRANSLIT lets
  // iconv substitute a similar character before it gives up. If the handle cannot be opened, the
  // text is returned unchanged.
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
    // E2BIG only means the buffer is full: its content has been appended, and the next round goes
    // on from ip with an empty one. On other errors ip stands at the input that failed.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Skip one UTF-8 character the page cannot hold.
      out += '?';
      // The first byte is dropped unconditionally, which guarantees progress even on malformed
      // input; continuation bytes follow it. E2 82 AC thus loses three bytes for a single '?'.
      do {
        ++ip;
        --il;
      } while (il > 0 && (static_cast<unsigned char>(*ip) & 0xC0) == 0x80);
    }
  }
  iconv_close(back);
  return out;
}

std::string TCodePageChoice::Describe() const {
  switch (Source) {
    case TCodePageSource::Option: return Page + " (" + Tr("option --encoding") + ")";
    case TCodePageSource::Ini: return Page + " (" + Tr("key Encoding of VSK_RT.ini") + ")";
    case TCodePageSource::Detected: break;
  }
  std::string s = Page + " (" + Tr("detected");
  if (!Guess.Answer.empty()) s += ": " + Guess.Answer;
  // Untranslated, an undecided guess reads "1252 (detected: undecided, read as 1252)". With an
  // answer the text follows a comma instead, because the colon is already used.
  if (Guess.Fallback)
    s += Guess.Answer.empty() ? ": " + Tr("undecided, read as 1252") : ", " + Tr("not a supported page, read as 1252");
  if (Guess.Cleaner) s += "; " + Tr("read as %1, in which the game's text reads cleanly", {Page});
  return s + ")";
}

TCodePageChoice ChooseCodePageFrom(const std::string& option, const std::string& iniValue, std::string_view sample,
                                   std::string_view ownText) {
  TCodePageChoice c;
  if (!option.empty()) {
    c.Page = option;
    c.Source = TCodePageSource::Option;
  } else if (!iniValue.empty()) {
    c.Page = iniValue;
    c.Source = TCodePageSource::Ini;
  } else {
    // The guess runs only when neither value was given; otherwise Guess keeps its defaults. Source
    // already starts as Detected. A given page is not checked here, so an unknown one raises its
    // error when a codec is made from it.
    c.Guess = GuessCodePage(sample, ownText);
    c.Page = std::to_string(c.Guess.CodePage);
  }
  return c;
}

}  // namespace vsk
