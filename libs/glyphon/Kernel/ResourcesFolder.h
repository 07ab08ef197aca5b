// The engine's resources folder (its "bundle folder", share/glyphon/), where
// the recognition databases and the word lists lie.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The engine's resources folder with a trailing "/" (out has room for 1024
// bytes); empty when it does not fit.
void AcGetFullBundlePath(char* out);

#ifdef __cplusplus
}
#endif
