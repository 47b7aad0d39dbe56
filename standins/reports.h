// Report replies of the sample service (request code 1), computed from the data set for the
// request as sent. Portable.
#pragma once
#include <cstdint>
#include <string>

#include "client/report_request.h"
#include "standins/reply_writer.h"
#include "standins/sample_data.h"

// Start 0 or less counts back from now; end 0 is now.
void MakeRequestAbsolute(ReportRequest& request, uint32_t now);

// The NUL-terminated request text with its ids; prefix goes with the first text in one entry and
// ids that do not fit follow in further texts.
void WriteRequestTexts(ReplyWriter& w, const std::string& prefix, const ReportRequest& request);

// Writes the whole reply (echo, node table, the kind's part); returns 0, or a result code to
// answer with "Error" instead (nothing written then). The rows always cover the absolute
// period; the echo gives it absolute, or with echoAsSent as the request had it.
int WriteReport(const SampleData& data, uint32_t now, ReportRequest request, ReplyWriter& w,
                bool echoAsSent = false);

// VolumeCount as the service sends it: the 64-bit value, "%llX".
std::string HexVolume(uint64_t v);
