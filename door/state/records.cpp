#include "door/state/records.h"

#include "players/names.h"

namespace {

constexpr size_t kRacesLeftOffset = 36;

}  // namespace

RacesLeftRecord DecodeRacesLeftRecord(std::string_view bytes) {
  return {CleanName(DecodeText(bytes, 0, kNameWidth)),
          static_cast<int16_t>(ReadWord(bytes, kRacesLeftOffset))};
}

std::string EncodeRacesLeftRecord(const RacesLeftRecord& record) {
  std::string bytes(kRacesLeftRecordSize, '\0');
  WriteText(bytes, 0, kNameWidth, record.caller_name);
  WriteWord(bytes, kRacesLeftOffset, static_cast<uint16_t>(record.races_left));
  return bytes;
}
