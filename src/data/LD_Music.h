#pragma once
// Music and sound requests: what the database names for each occasion and
// the form in which requests travel to the audio front.
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace vsk {

// The file name that means silence.
inline const std::string kAudioOff = "(OFF)";

class TLcfMusic : public TCatalogBaseItem {
 public:
  TLcfMusic() = default;
  TLcfMusic(const TLcfMusic& o) = default;
  TLcfMusic& operator=(const TLcfMusic& o) = default;

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void Assign(const TCatalogBaseItem& source) override;
  int MaxChunkId() const override { return 5; }

  bool IsOff() const { return name == kAudioOff; }
  bool operator==(const TLcfMusic& o) const;
  bool operator!=(const TLcfMusic& o) const { return !(*this == o); }

  std::string name = kAudioOff;  // folder "Music"
  int32_t fadeIn = 0;            // milliseconds
  int32_t volume = 100;          // percent
  int32_t tempo = 100;           // percent
  int32_t balance = 50;          // 0 left, 50 centre, 100 right
};

class TLcfSound : public TCatalogBaseItem {
 public:
  TLcfSound() = default;
  TLcfSound(const TLcfSound& o) = default;
  TLcfSound& operator=(const TLcfSound& o) = default;

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void Assign(const TCatalogBaseItem& source) override;
  int MaxChunkId() const override { return 5; }

  bool IsOff() const { return name == kAudioOff; }
  bool operator==(const TLcfSound& o) const;
  bool operator!=(const TLcfSound& o) const { return !(*this == o); }

  std::string name = kAudioOff;  // folder "Sound"
  int32_t volume = 100;
  int32_t tempo = 100;
  int32_t balance = 50;
};

}  // namespace vsk
