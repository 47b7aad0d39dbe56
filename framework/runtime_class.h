// Dynamic creation by class: document templates make documents, frames and views from these.
//
//   class CMyDoc : public CDocument { DECLARE_DYNCREATE(CMyDoc) };
//   IMPLEMENT_DYNCREATE(CMyDoc)
//   new CMultiDocTemplate(IDR_MY, RUNTIME_CLASS(CMyDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CMyView));
#pragma once
#include <new>

class CCmdTarget;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();  // null when the object cannot be allocated
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(cls) \
public:                        \
    static const CRuntimeClass class##cls; \
    static CCmdTarget* CreateObject();

#define IMPLEMENT_DYNCREATE(cls)                                            \
    CCmdTarget* cls::CreateObject() { return new (std::nothrow) cls; }      \
    const CRuntimeClass cls::class##cls = {#cls, &cls::CreateObject};

#define RUNTIME_CLASS(cls) (&cls::class##cls)
