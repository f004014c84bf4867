#!/usr/bin/perl
# Prints a table as Perl XBase reads it, one canonical line per record, in file
# order: RECNO DEL|FIELD|FIELD... (see read_dbfread.py for the canonical values;
# DEL is '*' or ' '). Text is decoded from cp850 and printed as UTF-8.
# Usage: read_xbase.pl TABLE
use strict;
use warnings;
use Encode qw(decode);
use XBase;

binmode(STDOUT, ':encoding(UTF-8)');
my $table = XBase->new(name => $ARGV[0]) or die XBase->errstr;
my @names = $table->field_names;
my @types = $table->field_types;
my @decimals = $table->field_decimals;

sub canonical {
  my ($type, $dec, $value) = @_;
  return '' unless defined $value;
  if ($type eq 'N' || $type eq 'F') {
    return '' if $value eq '';
    return sprintf('%.*f', $dec, $value);
  }
  return $value ? 'T' : 'F' if $type eq 'L';
  (my $text = decode('cp850', $value)) =~ s/ +$//;
  return $text;
}

for my $i (0 .. $table->last_record) {
  my ($deleted, @values) = $table->get_record($i);
  die $table->errstr unless defined $deleted;
  my @out = ($deleted ? '*' : ' ');
  for my $k (0 .. $#names) {
    next unless $types[$k] =~ /^[CNFDL]$/;
    push @out, canonical($types[$k], $decimals[$k] // 0, $values[$k]);
  }
  print $i + 1, join('|', @out), "\n";
}
$table->close;
