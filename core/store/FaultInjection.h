#pragma once

namespace store::faults {

// A switch built into test programs only (the library bramvale_store_faults): every file of the
// store goes through a layer that counts the moments a commit hands to the disk (each sync and
// each file deletion, in order). With a kill point, the process dies by SIGKILL just before that
// moment, as a crash or a power cut would stop it between the files of one commit.
//
// Installed before the first table is opened. killAt 0 only counts.
void install(int killAt);
// The moments counted so far.
int events();

} // namespace store::faults
