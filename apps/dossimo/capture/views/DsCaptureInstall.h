// Gives the main window its scanning: the scan controller behind Acquire and
// Select Source, the recognition panel's news, and the Scan Settings dialog;
// its forms: the wizard and the automatic dispatching; backup and restore,
// and the judge of viewer annotations.
#pragma once

#include "libs/scanhost/ScanClient.h"

class DsWindowController;

// `post` runs the scanner library's end handling later on the main loop.
void installCapture(DsWindowController& window, scanhost::ScanClient::Poster post);
