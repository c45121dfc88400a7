"""Compiles the definitions of records and services into C++. See docs/definitions.md."""
