// SPDX-License-Identifier: MIT
// Asset packs: reads a pack's index and writes the object map of one profile for the asset view.
#pragma once

#include <cstddef>

// Called by the driver for a pack folder and for a pack imported into the cache: 1 with the
// folder "PACK/ACTIVE-PROFILE" whose object map the asset view reads.
int assetpack_activate(const char* pack, const char* profile, char* out_folder, size_t folder_size,
                       char* out_error, size_t error_size);
// Called by the activation for every game path and object name: 1 when relative and harmless.
int assetpack_is_safe_path(const char* path);
// Called by the activation for the profile: 1 when it is one plain folder-name component.
int assetpack_is_safe_profile(const char* profile);
