"""Compiles the message files into a binary catalog and C++ headers. See CONTRIBUTING.md."""
