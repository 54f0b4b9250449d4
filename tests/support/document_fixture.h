#pragma once
// A document data file as this program writes it: one item (10 Widgets at
// 2.49) on a sheet of 25 slots, serial number 990, for `customer`.

#include <string>

namespace korvane::testing {

inline std::string one_item_document(const std::string& customer) {
  std::string file =
      "\"L\",\"" + customer + "\",\"\",\"\",1,25,990\r\n\"Widget\",10,2.49,\"\",1\r\n";
  for (int k = 2; k <= 25; ++k) file += "\"\",0,0,\"\",0\r\n";
  return file + "0,\"x\",\"Y\",\"Y\",\"N\",0\r\n";
}

}  // namespace korvane::testing
