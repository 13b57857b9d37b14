#pragma once
// Puts the payroll-data reader of the import library behind the form window's reader interface.
#include <memory>

class PayrollDataReader;

std::unique_ptr<PayrollDataReader> makePayrollDataReaderLink();
