#pragma once

#include "base/common/error.h"

/// The codes of the command line's errors. Scripts test them, so they never change, even where
/// several commands report one kind of failure under different codes.
namespace CommandLine::Code {

// The command line as a whole.
inline constexpr Common::ErrorCode InvalidFormat = 0x1510001;
inline constexpr Common::ErrorCode NoCommandWord = 0x1510005;
inline constexpr Common::ErrorCode NoSyntax = 0x151000D;
inline constexpr Common::ErrorCode OtherCommandSet = 0x151000E;
inline constexpr Common::ErrorCode NoCommandName = 0x151000F;
inline constexpr Common::ErrorCode CommandNotFound = 0x1510011;
inline constexpr Common::ErrorCode CannotReadFile = 0x1510043;
inline constexpr Common::ErrorCode MalformedXmlFile = 0x1510045;
inline constexpr Common::ErrorCode StrayValue = 0x151004E;
inline constexpr Common::ErrorCode CommandFilesTooDeep = 0x1510064;
inline constexpr Common::ErrorCode TracedTree = 0x1513001;
/// A command that is listed but not carried out.
inline constexpr Common::ErrorCode Unavailable = 0xFFFFFFFF;
/// An interrupt ended the reads that come before a command's work, of which nothing was sent.
inline constexpr Common::ErrorCode InterruptedBeforeWork = 0x15120A0;

// Options and their values.
inline constexpr Common::ErrorCode InvalidDiskNumber = 0x1510016;
inline constexpr Common::ErrorCode InvalidVolumeNumber = 0x1510017;
inline constexpr Common::ErrorCode InvalidArgument = 0x1510019;
inline constexpr Common::ErrorCode InvalidSize = 0x1510024;
inline constexpr Common::ErrorCode UnknownFilterValue = 0x1510025;
inline constexpr Common::ErrorCode MissingId = 0x1510026;
inline constexpr Common::ErrorCode MissingLocation = 0x1510027;
inline constexpr Common::ErrorCode MissingArchive = 0x151002A;
inline constexpr Common::ErrorCode MissingArgument = 0x1510038;
inline constexpr Common::ErrorCode EmptyValue = 0x1510042;
inline constexpr Common::ErrorCode RequiresParameter = 0x151004A;
inline constexpr Common::ErrorCode InvalidDate = 0x151004F;
inline constexpr Common::ErrorCode UnexpectedParameter = 0x1510050;
inline constexpr Common::ErrorCode InvalidGuid = 0x1510055;
inline constexpr Common::ErrorCode ExclusiveIdAndName = 0x1510056;
inline constexpr Common::ErrorCode ServiceNeedsAddress = 0x1510063;
inline constexpr Common::ErrorCode ExclusiveParameters = 0x151200D;
inline constexpr Common::ErrorCode MissingParameter = 0x1512010;
/// A value that the parameter does not take, named with the parameter.
inline constexpr Common::ErrorCode InvalidParameterValue = 0x151201E;
inline constexpr Common::ErrorCode InvalidValue = 0x151201F;
inline constexpr Common::ErrorCode InvalidParameter = 0x1512020;
inline constexpr Common::ErrorCode ValueCountsDiffer = 0x151202A;
inline constexpr Common::ErrorCode InvalidArchiveName = 0x151202D;
/// The value of an option that was not given, read all the same.
inline constexpr Common::ErrorCode NullOptional = 0xAC0001;

// Archives and backups.
inline constexpr Common::ErrorCode NoBackups = 0x151001B;
inline constexpr Common::ErrorCode BackupNotFound = 0x1510020;
inline constexpr Common::ErrorCode CannotListArchives = 0x1510028;
inline constexpr Common::ErrorCode ArchiveNotFound = 0x1510065;
/// A name that several archives of one vault answer to.
inline constexpr Common::ErrorCode ArchiveNameAmbiguous = 0x1512053;
/// An answer of the archive service that another of its answers, or the question, contradicts.
inline constexpr Common::ErrorCode ArchiveAnswerContradicted = 0x151205C;
inline constexpr Common::ErrorCode CannotListBackups = 0x151002E;
inline constexpr Common::ErrorCode NoArchiveInformation = 0x1510057;
inline constexpr Common::ErrorCode UnknownBackupKind = 0x151005C;
inline constexpr Common::ErrorCode BackupsNotValidated = 0x1512040;
/// A location that holds no "arl:/", which only the trace tells.
inline constexpr Common::ErrorCode LocationWithoutArchiveSegment = 0x151;

// Backing up.
inline constexpr Common::ErrorCode InvalidSnapshotMode = 0x1510031;
inline constexpr Common::ErrorCode CannotCreateLocation = 0x1510053;
inline constexpr Common::ErrorCode MissingDestination = 0x1512003;
inline constexpr Common::ErrorCode InvalidSnapshotProvider = 0x1512006;
inline constexpr Common::ErrorCode PathItemNotResolved = 0x1512012;
inline constexpr Common::ErrorCode ItemNotResolved = 0x1512014;
inline constexpr Common::ErrorCode BackupTypeIgnored = 0x1512031;
inline constexpr Common::ErrorCode AlwaysIncrementalUnsupported = 0x1512032;
inline constexpr Common::ErrorCode PatternNotResolved = 0x1512034;
inline constexpr Common::ErrorCode UnknownApplication = 0x1512035;
/// A backup that was made, in a command that failed afterwards.
inline constexpr Common::ErrorCode BackupMadeNotReported = 0x1512036;
/// A backup that a backup's result names, and that this backup did not make in an archive named.
inline constexpr Common::ErrorCode BackupNotMadeHere = 0x1512082;
/// A vault that the service made at another path than the one asked.
inline constexpr Common::ErrorCode VaultMadeElsewhere = 0x1512083;

// Reports read for a key.
/// A key that no row of the report has.
inline constexpr Common::ErrorCode RowNotFound = 0x1512070;
/// A service that answers a key with an item of another key, or with several items where one was
/// asked for.
inline constexpr Common::ErrorCode AnswerContradicted = 0x1512071;

// Tapes.
inline constexpr Common::ErrorCode SlotsNeedFullInventory = 0x1512033;

// Machines.
inline constexpr Common::ErrorCode MachineUnreachable = 0x1510007;
inline constexpr Common::ErrorCode MachineNotFound = 0x1512028;
inline constexpr Common::ErrorCode StorageNodeRequired = 0x151202B;
inline constexpr Common::ErrorCode MachineNameAmbiguous = 0x1512048;
inline constexpr Common::ErrorCode OtherMachine = 0x1512049;
inline constexpr Common::ErrorCode FailedOnMachine = 0x151204A;
/// --address, where the target is no management server.
inline constexpr Common::ErrorCode AddressNeedsServer = 0x151204B;
/// The management server refused a machine after the two were made to trust each other.
inline constexpr Common::ErrorCode MachineNotAdded = 0x151204C;

// Logs and system reports.
/// The log service gave a page that does not move the log on.
inline constexpr Common::ErrorCode LogNotAdvancing = 0x1512050;
inline constexpr Common::ErrorCode LogTooLong = 0x1512051;
inline constexpr Common::ErrorCode ReportTooLarge = 0x1512052;
/// The log service answered a page of more rows than asked, or a log that ends before its count.
inline constexpr Common::ErrorCode LogPageContradicted = 0x1512058;

// Virtual machines.
inline constexpr Common::ErrorCode InstanceWithoutAttribute = 0x1512029;
inline constexpr Common::ErrorCode VirtualMachineNotFound = 0x151201C;
/// An instance service that answers one id with more than one instance.
inline constexpr Common::ErrorCode InstanceAnswerContradicted = 0x1512061;

}  // namespace CommandLine::Code
