/*
 * Finds the launcher's stake file, taking a directory or other non-regular entry of that name as
 * none, and formats its text.
 */
#include "door/visit/launcher_stake.h"

#include <sys/stat.h>

#include "common/file_io.h"

std::string FindLauncherStake(const std::string& directory) {
  const std::string path = common::FindFileAnyCase(directory, kLauncherStakeName);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
  return path;
}

std::string LauncherStakeText(int net_minutes) {
  return std::to_string(net_minutes) + "\r\n";
}
