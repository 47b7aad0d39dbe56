/*
 * Gives the classes for report kinds 7, 8 and 10 to 14 their descriptors and creation functions,
 * and ties each kind from 1 to 14 to the class that parses its replies.
 */
#include "client/report_event_data.h"

void UrlReportData::Reset() {
    BodyReportData::Reset();
    m_body.Begin();  // frees the rows' URLs and the kept lines
}

IMPLEMENT_REPORT_DATA_CLASS(EventReportData)
IMPLEMENT_REPORT_DATA_CLASS(UrlReportData)
IMPLEMENT_REPORT_DATA_CLASS(PerfReportData)
IMPLEMENT_REPORT_DATA_CLASS(BNReportData)
IMPLEMENT_REPORT_DATA_CLASS(SmtpReportData)

void RegisterReportReplies() {
    // Kinds may share a class: 4, 5 and 9 all create a ByXReportData, so the class alone does not
    // tell the kind.
    const struct {
        uint32_t kind;
        const ReportDataClass* cls;
    } table[] = {
        {1, &TTReportData::classInfo},    {2, &TTReportData::classInfo},
        {3, &IPReportData::classInfo},    {4, &ByXReportData::classInfo},
        {5, &ByXReportData::classInfo},   {6, &TLReportData::classInfo},
        {7, &UrlReportData::classInfo},   {8, &EventReportData::classInfo},
        {9, &ByXReportData::classInfo},   {10, &PerfReportData::classInfo},
        {11, &PerfReportData::classInfo}, {12, &BNReportData::classInfo},
        {13, &BNReportData::classInfo},   {14, &SmtpReportData::classInfo},
    };
    // The result needs no check while each kind above stays within 1 to kMaxReportKind.
    for (const auto& e : table)
        RegisterReportDataClass(e.kind, e.cls);
}
