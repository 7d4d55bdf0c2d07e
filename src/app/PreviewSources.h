#pragma once
#include "app/PreviewController.h"
#include "layer/Slice.h"

class CVemoDoc;

// What each kind of preview reads and shows.
//
// SSL and CLI read the main file and every contour file of the kind one layer
// after another, the topology question answered once per pass through
// `topologyReply`, over layers 1 to the file's count; a failed read of the
// main file ends the preview. The SPF preview reads layer n of the machine
// file by number, over its range (from layer to the smaller of the count and
// the to layer).
CPreviewController::CSource SslPreviewSource(CVemoDoc& doc, PromptState& topologyReply);
CPreviewController::CSource CliPreviewSource(CVemoDoc& doc, PromptState& topologyReply);
CPreviewController::CSource SpfPreviewSource(CVemoDoc& doc);
