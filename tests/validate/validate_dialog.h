/*
 * Resource numbers of one dialog template and its five controls.
 */
#pragma once
#define IDD_VALIDATE_TEST 100
#define IDC_PLAIN 1000
#define IDC_DAY 1001
#define IDC_TIME 1002
#define IDC_AMOUNT 1003
#define IDC_PHONE 1004
